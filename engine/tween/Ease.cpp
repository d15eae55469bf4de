/*
 * Converts eases to and from their authored names through one table indexed by the enum's value.
 */
#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Must keep the enum's order: OutQuad has value 5, so kNames[5] names it. A forgotten entry still
// compiles and leaves an empty name at the end.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

} // namespace

std::string_view EaseName(Ease ease) {
    const int index = static_cast<int>(ease);
    // An out-of-range value gives an empty name rather than a read past the table.
    return index >= 0 && index < kEaseCount ? kNames[index] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

} // namespace engine
