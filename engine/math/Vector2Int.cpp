/*
 * Prints an integer vector in the form (3, -1).
 */
#include "engine/math/Vector2Int.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << '(' << v.x << ", " << v.y << ')'; }

} // namespace engine
