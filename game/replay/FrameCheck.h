#pragma once
// FrameCheck: what a replay compares frame by frame. The runner's pose (where its root stands and
// faces on the road, its sideways offset and the turn of its model) and the scale's tilt and
// balance, as the raw bits of their floats: two runs that agree on it in every frame played alike.

#include <array>
#include <cstdint>

#include "engine/core/Ref.h"

class PathFollowerMove;
class ScaleController;

namespace replay {

class FrameCheck {
public:
    static constexpr std::size_t kValues = 16;
    using Values = std::array<float, kValues>;

    // The frame's values: root position (3) and rotation (4), offset (3), model rotation (4), tilt,
    // balance; all 0 while no runner is in a level.
    Values Take();
    // A digest of the frame's values (0 while no runner is in a level).
    std::uint32_t Digest();
    static std::uint32_t Digest(const Values& values);

private:
    // Found once a level has a runner, and again when it goes.
    engine::Ref<PathFollowerMove> runner_;
    engine::Ref<ScaleController> scale_;
};

} // namespace replay
