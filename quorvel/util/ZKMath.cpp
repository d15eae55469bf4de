/*
 * Remap applies the value's clamped fraction of x1..y1 to x2..y2: 5 in 0..10 onto 100..200 gives
 * 150.
 */
#include "quorvel/util/ZKMath.h"

#include "engine/math/Mathf.h"

namespace Quorvel::Utility {

float ZKMath::Remap(float currentValue, float x1, float y1, float x2, float y2) {
    return engine::Mathf::Lerp(x2, y2, engine::Mathf::InverseLerp(x1, y1, currentValue));
}

} // namespace Quorvel::Utility
