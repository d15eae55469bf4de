/*
 * Reads sixteen floats from the running level and folds their bits into one 32-bit number. Take
 * holds on to the two objects it found and searches again once either is gone; Digest hashes what
 * Take gives, so a caller that wants both can take once and digest the result.
 */
#include "game/replay/FrameCheck.h"

#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace replay {

FrameCheck::Values FrameCheck::Take() {
    Values values{};
    // Both are looked up again when either is missing, and a frame with just one of them still
    // gives all zeros.
    if (!runner_ || !scale_) {
        engine::World& world = engine::World::Current();
        runner_ = engine::Ref<PathFollowerMove>(world.FindObjectOfType<PathFollowerMove>());
        scale_ = engine::Ref<ScaleController>(world.FindObjectOfType<ScaleController>());
        if (!runner_ || !scale_) return values;
    }
    const engine::Transform& moving = runner_->GetTransform();
    const engine::Transform* root = moving.GetParent() ? moving.GetParent() : &moving;
    const engine::Vector3 at = root->GetPosition();
    const engine::Quaternion facing = root->GetRotation();
    const engine::Vector3 offset = moving.GetLocalPosition();
    const engine::Transform* model = runner_->playerModel.Get();
    const engine::Quaternion turn = model ? model->GetLocalRotation() : engine::Quaternion::identity;
    values = {at.x,       at.y,     at.z,     facing.x, facing.y, facing.z, facing.w, offset.x,
              offset.y,   offset.z, turn.x,   turn.y,   turn.z,   turn.w,   scale_->currentfloat, scale_->balance};
    return values;
}

std::uint32_t FrameCheck::Digest() { return Digest(Take()); }

std::uint32_t FrameCheck::Digest(const Values& values) {
    bool any = false;
    // FNV-1a over the four bytes of each float, lowest byte first. Raw bits are hashed, so 0.0 and
    // -0.0 count as different.
    std::uint32_t hash = 2166136261u;
    for (const float value : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        any = any || bits != 0;
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 16777619u;
        }
    }
    return any ? hash : 0;
}

} // namespace replay
