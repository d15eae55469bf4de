/*
 * Lets authored records fill scenePath, the one value a reference holds.
 */
#include "quorvel/core/scene/SceneReference.h"

namespace Quorvel::Utility {

void SceneReference::Bind(engine::RecordBuilder<SceneReference>& record) {
    record.Field("scenePath", &SceneReference::scenePath);
}

} // namespace Quorvel::Utility
