#pragma once
// CarefulPlayer: a player who watches the items coming and steers the pan that keeps the scale level
// under each one, or steers clear of it when catching would tip the scale further, with one finger
// through the input system, as a good player would. Made once a level has loaded; a finger that never
// moves (Play with steer false) loses by the tilt.
//
//     CarefulPlayer player(game);    // after LevelLoaded
//     player.Play(true, 80.0f);      // until LevelSuccess or LevelFail, at most 80 s

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "support/GameHarness.h"

namespace testing_support {

class CarefulPlayer {
public:
    using Vector3 = engine::Vector3;

    // Where the pans and the runner's body are across the road, from the runner's middle.
    static constexpr float kPanInner = 0.8f;
    static constexpr float kPanOuter = 1.9f;
    static constexpr float kPanMiddle = 1.35f;
    static constexpr float kBody = 0.4f;
    static constexpr float kBand = 1.95f;
    static constexpr float kPanHeight = 2.1f;
    static constexpr float kFingerY = 900.0f;

    // Finds the runner and its scale in the level that has loaded; `ready` tells whether both are there.
    explicit CarefulPlayer(GameHarness& game) : game(game) {
        engine::World& world = engine::World::Current();
        move = world.FindObjectOfType<PathFollowerMove>();
        follower = move ? move->GetSceneObject().GetComponentInParent<PathFollower>() : nullptr;
        scale = world.FindObjectOfType<ScaleController>();
        ready = move && follower && scale;
    }

    float Offset() const { return move->GetTransform().GetLocalPosition().x; }
    // The scale's balance in item masses: pan 1 minus pan 0.
    float Balance() const { return scale->Cubbies[1]->TotalMass - scale->Cubbies[0]->TotalMass; }

    // How far along the runner's present road, and how far to its right, a point lies.
    void OnRoad(const Vector3& point, float& along, float& across) const {
        const engine::VertexPath& road = follower->CurrentPath()->GetVertexPath();
        along = road.GetClosestDistanceAlongPath(point);
        const Vector3 centre = road.GetPointAtDistance(along);
        Vector3 forward = road.GetDirectionAtDistance(along);
        const Vector3 right(forward.z, 0.0f, -forward.x);
        across = Vector3::Dot(point - centre, right.Normalized());
    }

    // Where across the road a loose item will be when it comes down to the pans.
    float LandingAcross(const CollectableItem& item) const {
        const engine::Rigidbody* body = item.GetComponent<engine::Rigidbody>();
        Vector3 at = item.GetTransform().GetPosition();
        if (body && !body->IsKinematic()) {
            const Vector3 v = body->GetVelocity();
            const float height = at.y - (follower->GetTransform().GetPosition().y + kPanHeight);
            // y(t) = height + v.y t - g t^2 / 2 reaches 0 at the later root.
            const float g = 9.81f;
            const float t = (v.y + std::sqrt(std::max(0.0f, v.y * v.y + 2.0f * g * height))) / g;
            at = at + Vector3(v.x, 0.0f, v.z) * t;
        }
        float along = 0.0f, across = 0.0f;
        OnRoad(at, along, across);
        return across;
    }

    // How far an item coming down at `across` is from every part of a runner at `offset`.
    static float Clearance(float across, float offset) {
        const float d = std::fabs(across - offset);
        if (d < kBody) return 0.0f;
        if (d >= kPanInner && d <= kPanOuter) return 0.0f;
        return d < kPanInner ? std::min(d - kBody, kPanInner - d) : d - kPanOuter;
    }

    // The offset a good player takes for an item of `mass` coming down at `across`: under the pan
    // that leaves the scale nearest level, or clear of it when catching would tip it further.
    float Choose(float across, float mass, float& balance) const {
        struct Option {
            float offset;
            float balance;
            float caught;
            // Tipping past a couple of kinds is what a careful player avoids; short of that, catching
            // more is better.
            float Cost() const { return std::max(0.0f, std::fabs(balance) - 2.5f) * 10.0f - caught * 0.5f; }
        };
        std::vector<Option> options;
        if (std::fabs(across + kPanMiddle) <= kBand) options.push_back({across + kPanMiddle, balance - mass, mass});
        if (std::fabs(across - kPanMiddle) <= kBand) options.push_back({across - kPanMiddle, balance + mass, mass});
        float clearest = 0.0f, clearOffset = 0.0f;
        for (float offset = -kBand; offset <= kBand; offset += 0.05f) {
            const float clearance = Clearance(across, offset);
            if (clearance > clearest + 1e-4f) clearest = clearance, clearOffset = offset;
        }
        if (clearest > 0.25f) options.push_back({clearOffset, balance, 0.0f});
        const auto best = std::min_element(options.begin(), options.end(),
                                           [](const Option& a, const Option& b) { return a.Cost() < b.Cost() - 1e-4f; });
        if (best == options.end()) return Offset();
        balance = best->balance;
        return best->offset;
    }

    // Plays the level until it is won or lost, at most `seconds`; steers when `steer` is set. The
    // finger is lifted at the end.
    void Play(bool steer, float seconds) {
        const int wins = game.events->Count("LevelSuccess");
        const int losses = game.events->Count("LevelFail");
        engine::InputSystem& fingers = engine::InputSystem::Current();
        fingerX = 540.0f;
        fingers.FingerDown(1, {fingerX, kFingerY});
        float planned = 0.0f;
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (game.events->Count("LevelSuccess") > wins || game.events->Count("LevelFail") > losses) break;
            if (steer) {
                float runnerAlong = 0.0f, runnerAcross = 0.0f;
                OnRoad(move->GetTransform().GetPosition(), runnerAlong, runnerAcross);
                // Items still on their way, in the order they come; the nearest one decides where to be.
                std::vector<std::pair<float, CollectableItem*>> coming;
                for (CollectableItem* item : engine::World::Current().FindObjectsOfType<CollectableItem>()) {
                    const engine::Transform* parent = item->GetTransform().GetParent();
                    if (parent && parent->GetSceneObject().GetComponent<Cubbie>()) continue;  // caught
                    if (item->GetTransform().GetPosition().y < follower->GetTransform().GetPosition().y + 1.0f)
                        continue;  // down on the road
                    if (Vector3::Distance(item->GetTransform().GetPosition(), move->GetTransform().GetPosition()) > 18.0f)
                        continue;  // on another stretch of the track
                    float along = 0.0f, across = 0.0f;
                    OnRoad(item->GetTransform().GetPosition(), along, across);
                    const float ahead = along - runnerAlong;
                    // One past the end of this stretch waits for the next.
                    if (along > follower->CurrentPath()->GetVertexPath().Length() - 1.0f) continue;
                    if (ahead > -0.5f && ahead < 16.0f) coming.push_back({ahead, item});
                }
                std::sort(coming.begin(), coming.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
                // Items that one pan would sweep up together are one decision.
                float balance = Balance();
                for (std::size_t first = 0; first < coming.size();) {
                    CollectableItem* lead = coming[first].second;
                    const float across = LandingAcross(*lead);
                    std::size_t end = first + 1;
                    float mass = lead->collectableData->mass;
                    while (end < coming.size() && coming[end].first - coming[first].first < 1.2f &&
                           std::fabs(LandingAcross(*coming[end].second) - across) < 0.5f)
                        mass += coming[end++].second->collectableData->mass;
                    // Decided once the whole group is in sight, well before the runner gets there.
                    if (coming[first].first > 12.0f) break;
                    auto [decided, inserted] = plan.try_emplace(lead->Id().index);
                    if (inserted) {
                        float after = balance;
                        decided->second.offset = Choose(across, mass, after);
                        decided->second.change = after - balance;
                        for (std::size_t i = first + 1; i < end; ++i)
                            plan[coming[i].second->Id().index] = {decided->second.offset, 0.0f};
                    }
                    balance += decided->second.change;
                    first = end;
                }
                const auto next = coming.empty() ? plan.end() : plan.find(coming.front().second->Id().index);
                planned = next == plan.end() ? 0.0f : next->second.offset;
                // Swipe toward the planned offset, a little each frame.
                const float error = planned - Offset();
                fingerX += std::clamp(error * 0.08f, -0.06f, 0.06f) * 1080.0f;
            }
            fingers.FingerMove(1, {fingerX, kFingerY});
            game.RunFrames(1);
        }
        fingers.FingerUp(1, {fingerX, kFingerY});
    }

    GameHarness& game;
    PathFollowerMove* move = nullptr;
    PathFollower* follower = nullptr;
    ScaleController* scale = nullptr;
    bool ready = false;

private:
    struct Decision {
        float offset = 0.0f;
        float change = 0.0f;  // to the balance, once the item is down
    };
    std::map<std::uint32_t, Decision> plan;
    float fingerX = 0.0f;
};

} // namespace testing_support
