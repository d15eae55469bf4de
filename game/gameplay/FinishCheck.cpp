#include "game/gameplay/FinishCheck.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/gameplay/FinishController.h"
#include "quorvel/core/level/LevelChecks.h"
#include "quorvel/movement/MoveBase.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace {

using engine::Vector3;

// How far along a path around the line's nearest point the runner is followed, and in what steps:
// the line is crossed once the runner's body has passed through it.
constexpr float kWindow = 4.0f;
constexpr float kStep = 0.2f;
// The places across the band the runner is tried at, from its least to its greatest offset.
constexpr int kAcross = 5;

template <class T>
std::vector<T*> Everywhere(engine::Scene& level) {
    std::vector<T*> found;
    for (engine::SceneObject* root : level.RootObjects()) {
        std::vector<T*> below;
        root->GetComponentsInChildren(below, true);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The runner's body, as the trigger hears it: where it sits above the path and how wide it is.
struct Body {
    float height = 1.0f;
    float radius = 0.3f;
    float least = -2.0f;
    float greatest = 2.0f;
};

// True when the runner, passing along `path` anywhere within its band, goes through `trigger`.
bool Crosses(const engine::VertexPath& path, const engine::Collider& trigger, const Body& body) {
    const Vector3 at = trigger.GetTransform().TransformPoint(trigger.GetCenter());
    const float nearest = path.GetClosestDistanceAlongPath(at);
    for (int i = 0; i < kAcross; ++i) {
        const float offset = body.least + (body.greatest - body.least) * static_cast<float>(i) / (kAcross - 1);
        bool crossed = false;
        // Counted in whole steps: far along a long path a float step would not move the distance on.
        const float from = std::max(0.0f, nearest - kWindow);
        const int steps = static_cast<int>(2.0f * kWindow / kStep);
        for (int step = 0; step <= steps && !crossed; ++step) {
            const float d = std::min(from + static_cast<float>(step) * kStep, path.Length());
            const engine::Quaternion turn = path.GetRotationAtDistance(d);
            const Vector3 point = path.GetPointAtDistance(d) + turn * Vector3(offset, body.height, 0.0f);
            for (engine::Collider* hit : engine::Physics::OverlapSphere(point, body.radius, engine::LayerMask::Everything(),
                                                                         engine::QueryTriggers::Collide))
                crossed = crossed || hit == &trigger;
        }
        if (!crossed) return false;
    }
    return true;
}

} // namespace

std::string CheckFinalFinish(engine::Scene& level) {
    const std::vector<PathFollower*> runners = Everywhere<PathFollower>(level);
    if (runners.empty()) return {};
    const PathFollower& runner = *runners.front();
    const MoveBase* movement = runner.Movement();
    const PathDetector* detector = runner.GetSceneObject().GetComponentInChildren<PathDetector>(true);
    if (!runner.IsActiveAndEnabled() || !movement || !movement->IsActiveAndEnabled() || !detector ||
        !detector->IsActiveAndEnabled())
        return "its runner cannot move (its PathFollower, its movement and its PathDetector are not all enabled)";

    Body body;
    if (const auto* move = runner.GetSceneObject().GetComponentInChildren<PathFollowerMove>(true)) {
        body.height = move->GetTransform().GetLocalPosition().y;
        body.least = std::min(move->positionLimit.x, move->positionLimit.y);
        body.greatest = std::max(move->positionLimit.x, move->positionLimit.y);
    }
    std::vector<engine::Collider*> colliders;
    runner.GetSceneObject().GetComponentsInChildren(colliders, true);
    std::vector<const engine::Collider*> tagged;
    for (const engine::Collider* collider : colliders)
        if (collider->IsActiveAndEnabled() && collider->CompareTag("Player")) tagged.push_back(collider);
    if (tagged.empty()) return "its runner carries no collider tagged \"Player\", so no finish line hears it";
    // Triggers hear only colliders that move with a body (a character controller is one).
    if (std::none_of(tagged.begin(), tagged.end(), [](const engine::Collider* collider) {
            return collider->GetAttachedRigidbody() || dynamic_cast<const engine::CharacterController*>(collider);
        }))
        return "its runner's collider tagged \"Player\" moves with no body, so no trigger hears it pass";

    std::vector<FinishController*> finals;
    for (FinishController* line : Everywhere<FinishController>(level))
        if (line->end && line->IsActiveAndEnabled()) finals.push_back(line);
    if (finals.empty()) return "it has no final finish line (an enabled FinishController with end set)";

    std::vector<engine::Collider*> triggers;
    for (FinishController* line : finals) {
        std::vector<engine::Collider*> onLine;
        line->GetSceneObject().GetComponents(onLine);
        for (engine::Collider* collider : onLine)
            if (collider->IsActiveAndEnabled() && collider->IsTrigger()) triggers.push_back(collider);
    }
    if (triggers.empty())
        return fmt::format("its final finish line '{}' has no enabled trigger collider, so crossing it wins nothing",
                           finals.front()->GetSceneObject().GetName());

    const std::vector<engine::PathComponent*> paths = Everywhere<engine::PathComponent>(level);
    for (const engine::PathComponent* path : paths)
        for (const engine::Collider* trigger : triggers)
            if (Crosses(path->GetVertexPath(), *trigger, body)) return {};
    return fmt::format("its final finish line '{}' does not reach across the road the runner follows (its sideways "
                       "band of {} to {})",
                       finals.front()->GetSceneObject().GetName(), body.least, body.greatest);
}

void RegisterFinishCheck() { Quorvel::Managers::SetLevelCheck("final finish", &CheckFinalFinish); }
