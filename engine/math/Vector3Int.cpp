/*
 * Prints a grid vector in the form (1, 2, 3) and returns the stream for chaining.
 */
#include "engine/math/Vector3Int.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Vector3Int& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace engine
