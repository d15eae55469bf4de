#include "game/bot/Players.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/App.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace bot {

using engine::Vector3;

namespace {

constexpr engine::InputSystem::RawFinger kFingerId = 1;

// Where the pans' volumes and the runner's body are across the road, from the runner's middle, how far
// an item reaches from its centre, and how high the pans ride above the road.
constexpr float kPanInner = 0.83f;
constexpr float kPanOuter = 1.87f;
constexpr float kPanMiddle = 1.35f;
constexpr float kBody = 0.35f;
constexpr float kItem = 0.22f;
constexpr float kPanHeight = 2.1f;
constexpr float kGravity = 9.81f;

// The share of the screen's width a steady swipe covers in one frame.
constexpr float kSwipe = 0.06f;

} // namespace

void Finger::Down(float x) {
    x_ = x;
    down_ = true;
    engine::InputSystem::Current().FingerDown(kFingerId, {x_, kY});
}

void Finger::MoveTo(float x) {
    if (!down_) return;
    x_ = x;
    engine::InputSystem::Current().FingerMove(kFingerId, {x_, kY});
}

void Finger::Up() {
    if (!down_) return;
    down_ = false;
    engine::InputSystem::Current().FingerUp(kFingerId, {x_, kY});
}

LevelView LevelView::Find() {
    engine::World& world = engine::World::Current();
    LevelView view;
    view.move = world.FindObjectOfType<PathFollowerMove>();
    if (!view.move) throw std::runtime_error("the level has no runner (PathFollowerMove)");
    view.follower = view.move->GetSceneObject().GetComponentInParent<PathFollower>();
    if (!view.follower) throw std::runtime_error("the runner has no PathFollower");
    view.scale = world.FindObjectOfType<ScaleController>();
    if (!view.scale || view.scale->Cubbies.size() < 2) throw std::runtime_error("the runner carries no scale");
    return view;
}

float LevelView::Offset() const { return move->GetTransform().GetLocalPosition().x; }

float LevelView::Band() const { return move->positionLimit.y; }

float LevelView::Balance() const {
    const Cubbie* pan0 = scale->Cubbies[0].Get();
    const Cubbie* pan1 = scale->Cubbies[1].Get();
    return (pan1 ? pan1->TotalMass : 0.0f) - (pan0 ? pan0->TotalMass : 0.0f);
}

float LevelView::Tilt() const { return scale->currentfloat; }

int LevelView::Caught(int pan) const {
    const Cubbie* cubbie = scale->Cubbies[static_cast<std::size_t>(pan)].Get();
    return cubbie ? static_cast<int>(cubbie->Items.size()) : 0;
}

Vector3 LevelView::RunnerPosition() const { return follower->GetTransform().GetPosition(); }

int LevelView::ScreenWidth() const { return engine::App::Current().ScreenWidth(); }

void LevelView::OnRoad(const Vector3& point, float& along, float& across) const {
    along = 0.0f;
    across = 0.0f;
    const engine::PathComponent* path = follower->CurrentPath();
    if (!path) return;
    const engine::VertexPath& road = path->GetVertexPath();
    along = road.GetClosestDistanceAlongPath(point);
    const Vector3 centre = road.GetPointAtDistance(along);
    const Vector3 forward = road.GetDirectionAtDistance(along);
    const Vector3 right(forward.z, 0.0f, -forward.x);
    if (right.SqrMagnitude() > 1e-8f) across = Vector3::Dot(point - centre, right.Normalized());
}

float LevelView::LandingAcross(const CollectableItem& item) const {
    const engine::Rigidbody* body = item.GetComponent<engine::Rigidbody>();
    Vector3 at = item.GetTransform().GetPosition();
    if (body && !body->IsKinematic()) {
        const Vector3 v = body->GetVelocity();
        const float height = at.y - (RunnerPosition().y + kPanHeight);
        // y(t) = height + v.y t - g t^2 / 2 reaches 0 at the later root.
        const float t = (v.y + std::sqrt(std::max(0.0f, v.y * v.y + 2.0f * kGravity * height))) / kGravity;
        at = at + Vector3(v.x, 0.0f, v.z) * t;
    }
    float along = 0.0f, across = 0.0f;
    OnRoad(at, along, across);
    return across;
}

std::vector<ComingItem> LevelView::Coming(float range) const {
    std::vector<ComingItem> coming;
    const engine::PathComponent* path = follower->CurrentPath();
    if (!path) return coming;
    const float length = path->GetVertexPath().Length();
    float runnerAlong = 0.0f, runnerAcross = 0.0f;
    OnRoad(move->GetTransform().GetPosition(), runnerAlong, runnerAcross);
    const Vector3 runner = move->GetTransform().GetPosition();
    for (CollectableItem* item : engine::World::Current().FindObjectsOfType<CollectableItem>()) {
        const engine::Transform* parent = item->GetTransform().GetParent();
        if (parent && parent->GetSceneObject().GetComponent<Cubbie>()) continue;  // caught
        if (!item->collectableData) continue;
        const Vector3 at = item->GetTransform().GetPosition();
        if (at.y < RunnerPosition().y + 1.0f) continue;  // down on the road
        // Beyond this the closest point may lie on another stretch of a winding track.
        if (Vector3::Distance(at, runner) > range + 2.0f) continue;
        float along = 0.0f, across = 0.0f;
        OnRoad(at, along, across);
        // One past the end of this stretch waits for the next.
        if (along > length - 1.0f) continue;
        const float ahead = along - runnerAlong;
        if (ahead > -0.5f && ahead < range)
            coming.push_back({item, ahead, LandingAcross(*item), item->collectableData->mass});
    }
    std::sort(coming.begin(), coming.end(), [](const ComingItem& a, const ComingItem& b) { return a.ahead < b.ahead; });
    return coming;
}

namespace {

// Moves the finger so that the runner heads for `target` across the band, a little each frame.
void SteerToward(const LevelView& view, Finger& finger, float target, float gain = 0.08f) {
    const float error = target - view.Offset();
    finger.MoveTo(finger.X() + std::clamp(error * gain, -kSwipe, kSwipe) * static_cast<float>(view.ScreenWidth()));
}

class IdleFinger final : public Player {
public:
    std::string Name() const override { return "idle finger"; }
    void Step(const LevelView& view, Finger& finger) override {
        if (!finger.IsDown()) finger.Down(view.ScreenWidth() * 0.5f);
        finger.MoveTo(finger.X());
    }
};

class HeldFinger final : public Player {
public:
    explicit HeldFinger(int side) : side_(side < 0 ? -1.0f : 1.0f) {}
    std::string Name() const override { return side_ < 0 ? "held left" : "held right"; }
    void Step(const LevelView& view, Finger& finger) override {
        // Pressed in the middle of the far side, so a long drag toward that edge is left on screen.
        const float width = static_cast<float>(view.ScreenWidth());
        if (!finger.IsDown()) finger.Down(side_ < 0 ? width * 0.9f : width * 0.1f);
        if (std::fabs(view.Offset() - side_ * view.Band()) > 0.02f)
            SteerToward(view, finger, side_ * view.Band() * 1.2f, 0.02f);
        else
            finger.MoveTo(finger.X());
    }

private:
    float side_;
};

// Swipes to random places on the screen at random speeds, with random rests between.
class RandomSwipes final : public Player {
public:
    explicit RandomSwipes(std::uint32_t seed) : random_(seed), seed_(seed) {}
    std::string Name() const override { return "random swipes #" + std::to_string(seed_); }
    void Step(const LevelView& view, Finger& finger) override {
        const float width = static_cast<float>(view.ScreenWidth());
        if (!finger.IsDown()) {
            finger.Down(width * 0.5f);
            return;
        }
        if (framesLeft_ <= 0) {
            std::uniform_real_distribution<float> where(0.1f, 0.9f), frames(6.0f, 36.0f), rest(0.0f, 30.0f);
            target_ = where(random_) * width;
            framesLeft_ = static_cast<int>(frames(random_));
            restLeft_ = static_cast<int>(rest(random_));
        }
        if (framesLeft_ > 0 && restLeft_ <= 0) {
            finger.MoveTo(finger.X() + (target_ - finger.X()) / static_cast<float>(framesLeft_));
            --framesLeft_;
        } else {
            finger.MoveTo(finger.X());
            --restLeft_;
        }
    }

private:
    std::mt19937 random_;
    std::uint32_t seed_;
    float target_ = 0.0f;
    int framesLeft_ = 0;
    int restLeft_ = 0;
};

// Steers the pan that leaves the scale nearest level under each coming item, or clear of it when
// catching would tip the scale too far; items that one pan would sweep up together are one decision,
// made once the whole group is in sight. As a dodger it steers clear of everything.
class CarefulCatcher final : public Player {
public:
    // A dodger plans the same way but never takes an item.
    explicit CarefulCatcher(bool dodge) : dodge_(dodge) {}
    std::string Name() const override { return dodge_ ? "dodger" : "careful catcher"; }

    void Step(const LevelView& view, Finger& finger) override {
        if (!finger.IsDown()) finger.Down(view.ScreenWidth() * 0.5f);
        const std::vector<ComingItem> coming = view.Coming(16.0f);
        float balance = view.Balance();
        for (std::size_t first = 0; first < coming.size();) {
            const ComingItem& lead = coming[first];
            std::size_t end = first + 1;
            float mass = lead.mass;
            while (end < coming.size() && coming[end].ahead - lead.ahead < 1.2f &&
                   std::fabs(coming[end].across - lead.across) < 0.5f)
                mass += coming[end++].mass;
            if (lead.ahead > 12.0f) break;
            auto [decided, inserted] = plan_.try_emplace(lead.item->Id().index);
            if (inserted) {
                float after = balance;
                decided->second.offset = Choose(view, lead.across, mass, after, dodge_);
                decided->second.change = after - balance;
                for (std::size_t i = first + 1; i < end; ++i) plan_[coming[i].item->Id().index] = {decided->second.offset, 0.0f};
            }
            balance += decided->second.change;
            first = end;
        }
        const auto next = coming.empty() ? plan_.end() : plan_.find(coming.front().item->Id().index);
        SteerToward(view, finger, next == plan_.end() ? 0.0f : next->second.offset);
    }

private:
    struct Decision {
        float offset = 0.0f;
        float change = 0.0f;  // to the balance, once the item is down
    };

    // How far an item coming down at `across` is from the pans of a runner at `offset`, and from its
    // body too unless `throughBody` (a hanging item passes through the body, caught by nothing).
    static float Clearance(float across, float offset, bool throughBody) {
        const float d = std::fabs(across - offset);
        const float inner = kPanInner - kItem, outer = kPanOuter + kItem;
        if (d >= inner && d <= outer) return 0.0f;
        if (d > outer) return d - outer;
        return throughBody ? inner - d : std::max(0.0f, std::min(d - kBody - kItem, inner - d));
    }

    static float Choose(const LevelView& view, float across, float mass, float& balance, bool dodge) {
        struct Option {
            float offset;
            float balance;
            float caught;
            // Tipping past a couple of kinds is what a careful player avoids; short of that, catching
            // more is better.
            float Cost() const { return std::max(0.0f, std::fabs(balance) - 2.5f) * 10.0f - caught * 0.5f; }
        };
        const float band = view.Band() - 0.05f;
        std::vector<Option> options;
        if (!dodge && std::fabs(across + kPanMiddle) <= band) options.push_back({across + kPanMiddle, balance - mass, mass});
        if (!dodge && std::fabs(across - kPanMiddle) <= band) options.push_back({across - kPanMiddle, balance + mass, mass});
        float clearest = 0.0f, clearOffset = 0.0f;
        for (float offset = -band; offset <= band; offset += 0.05f) {
            const float clearance = Clearance(across, offset, dodge);
            if (clearance > clearest + 1e-4f) clearest = clearance, clearOffset = offset;
        }
        if (clearest > 0.1f || dodge) options.push_back({clearOffset, balance, 0.0f});
        const auto best = std::min_element(options.begin(), options.end(),
                                           [](const Option& a, const Option& b) { return a.Cost() < b.Cost() - 1e-4f; });
        if (best == options.end()) return view.Offset();
        balance = best->balance;
        return best->offset;
    }

    bool dodge_;
    std::map<std::uint32_t, Decision> plan_;
};

} // namespace

std::unique_ptr<Player> MakeIdleFinger() { return std::make_unique<IdleFinger>(); }
std::unique_ptr<Player> MakeHeldFinger(int side) { return std::make_unique<HeldFinger>(side); }
std::unique_ptr<Player> MakeRandomSwipes(std::uint32_t seed) { return std::make_unique<RandomSwipes>(seed); }
std::unique_ptr<Player> MakeCarefulCatcher() { return std::make_unique<CarefulCatcher>(false); }
std::unique_ptr<Player> MakeDodger() { return std::make_unique<CarefulCatcher>(true); }

} // namespace bot
