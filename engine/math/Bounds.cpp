/*
 * Prints a box by its stored centre and half sizes.
 */
#include "engine/math/Bounds.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "(center " << b.center << ", extents " << b.extents << ')';
}

} // namespace engine
