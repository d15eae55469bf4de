#include "engine/math/Color32.h"

#include <ostream>

namespace engine {

// Channels are promoted so they print as numbers rather than as characters.
std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << "RGBA32(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ')';
}

} // namespace engine
