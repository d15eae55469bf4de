#include "game/bot/Players.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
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
#include "game/gameplay/WaterFloating.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace bot {

using engine::Vector3;

namespace {

constexpr engine::InputSystem::RawFinger kFingerId = 1;

// How high the pans ride above the road.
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
    // A finger at rest reports nothing, as a touch screen's does.
    if (!down_ || x == x_) return;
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
    // Nearest first; items side by side left to right. Not by the world's order of objects, which
    // depends on what came before the level.
    std::sort(coming.begin(), coming.end(), [](const ComingItem& a, const ComingItem& b) {
        if (a.ahead != b.ahead) return a.ahead < b.ahead;
        if (a.across != b.across) return a.across < b.across;
        return a.mass < b.mass;
    });
    return coming;
}

std::vector<float> LevelView::FordsAhead(float range) const {
    std::vector<float> fords;
    const engine::PathComponent* path = follower->CurrentPath();
    if (!path) return fords;
    float runnerAlong = 0.0f, runnerAcross = 0.0f;
    OnRoad(move->GetTransform().GetPosition(), runnerAlong, runnerAcross);
    const Vector3 runner = move->GetTransform().GetPosition();
    for (const WaterFloating* water : engine::World::Current().FindObjectsOfType<WaterFloating>()) {
        if (water->passed) continue;
        const Vector3 at = water->GetTransform().GetPosition();
        if (Vector3::Distance(at, runner) > range + 4.0f) continue;
        float along = 0.0f, across = 0.0f;
        OnRoad(at, along, across);
        const float ahead = along - runnerAlong;
        if (ahead > 0.0f && ahead < range && std::fabs(across) < 4.0f) fords.push_back(ahead);
    }
    std::sort(fords.begin(), fords.end());
    return fords;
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
            target_ = Uniform(0.1f, 0.9f) * width;
            framesLeft_ = static_cast<int>(Uniform(6.0f, 36.0f));
            restLeft_ = static_cast<int>(Uniform(0.0f, 30.0f));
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
    // From the generator's raw bits, not a standard distribution: those differ between libraries, and the
    // share of seeds that win must not.
    float Uniform(float low, float high) {
        return low + (high - low) * static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
    }

    std::mt19937 random_;
    std::uint32_t seed_;
    float target_ = 0.0f;
    int framesLeft_ = 0;
    int restLeft_ = 0;
};

// Plans the next rows of items in sight together: for every place across the band it works out what
// each pan would sweep up of a row (single items, pairs, a row across the whole road alike) and picks
// the places, row after row, that catch the most while the scale never tips and rarely leans far,
// avoiding places where an item would meet a pan's rim. It steers for the first row's place, keeping
// to a row's place once it is near. As a dodger it picks the places that catch the least.
class Bot final : public Player {
public:
    explicit Bot(bool dodge) : dodge_(dodge) {}
    std::string Name() const override { return dodge_ ? "dodger" : "bot"; }

    void Step(const LevelView& view, Finger& finger) override {
        if (!finger.IsDown()) finger.Down(view.ScreenWidth() * 0.5f);
        const std::vector<ComingItem> coming = view.Coming(kSight);
        const std::vector<Row> rows = Rows(coming);
        if (rows.empty()) {
            finger.MoveTo(finger.X());
            return;
        }
        const std::uint32_t lead = rows.front().items.front()->item->Id().index;
        // Near its row, a place once chosen is kept: steering to and fro at the last moment catches
        // what neither plan meant to.
        if (!committed_ || committed_->lead != lead || rows.front().ahead > kCommit)
            committed_ = Commitment{lead, Plan(view, rows)};
        SteerToward(view, finger, committed_->offset);
    }

private:
    static constexpr float kSight = 34.0f;    // metres ahead planned for
    static constexpr float kCommit = 5.0f;    // metres ahead within which a row's place is kept
    static constexpr int kMostRows = 6;
    static constexpr float kRowDepth = 1.2f;  // items this close along the road are one row
    static constexpr float kStep = 0.1f;      // places across the band, this far apart
    static constexpr int kMostLean = 4;       // a balance of 5 tips the scale (the tilt bound is 42)
    // A runner crosses the band in about half a second: between rows further apart than this, any
    // place can be reached.
    static constexpr float kReachPerMetre = 0.45f;

    struct Row {
        float ahead = 0.0f;
        std::vector<const ComingItem*> items;
    };
    struct Effect {
        int change = 0;  // to the balance
        // What each pan takes of it: the pans may take their items a moment apart, so the scale leans
        // by either alone for that moment.
        int left = 0, right = 0;
        int caught = 0;
        float doubt = 0.0f;  // items near a rim or the body's edge, where a catch may go either way
    };
    struct Commitment {
        std::uint32_t lead = 0;
        float offset = 0.0f;
    };

    static std::vector<Row> Rows(const std::vector<ComingItem>& coming) {
        std::vector<Row> rows;
        for (const ComingItem& item : coming) {
            if (!rows.empty() && item.ahead - rows.back().ahead < kRowDepth)
                rows.back().items.push_back(&item);
            else if (static_cast<int>(rows.size()) < kMostRows)
                rows.push_back({item.ahead, {&item}});
        }
        return rows;
    }

    // What a row does to a runner at `offset` with the scale leaning by `balance`: an item lying far
    // enough from the runner's middle to clear the body, and near enough for the pan's outer wall to
    // take it, falls into the pan on its side; nearer it passes the body, farther the pan. The bigger
    // the item, the nearer the body a pan still catches it and the sooner its outer wall turns it
    // away. A leaning beam draws its pans in and rides them up and down: the lower pan misses what
    // hangs at pan height from a lean of three kinds, the higher one from four (all as measured by a
    // runner holding still while items of each kind pass it, at every distance and lean).
    static Effect Catch(const Row& row, float offset, int balance) {
        static constexpr float kInner[3] = {0.65f, 0.58f, 0.5f}, kOuter[3] = {2.05f, 2.0f, 1.95f};
        constexpr float rim = 0.15f, kBodyDoubt = 0.25f, kHalfBeam = 1.35f;
        const bool leftTakes = balance <= 0 ? balance >= -2 : balance <= 3;
        const bool rightTakes = balance >= 0 ? balance <= 2 : balance >= -3;
        const float drawnIn = kHalfBeam * (1.0f - std::cos(static_cast<float>(std::abs(balance)) * 0.17453293f));
        Effect effect;
        for (const ComingItem* item : row.items) {
            const float d = std::fabs(item->across - offset) + drawnIn;
            const int mass = static_cast<int>(std::lround(item->mass));
            const std::size_t kind = static_cast<std::size_t>(std::clamp(mass, 1, 3) - 1);
            const float inner = kInner[kind], outer = kOuter[kind];
            const bool left = item->across < offset;
            if (d >= inner + rim && d <= outer - rim) {
                if (!(left ? leftTakes : rightTakes)) continue;
                (left ? effect.left : effect.right) += mass;
                effect.change += left ? -mass : mass;
                ++effect.caught;
            } else if ((d > inner - kBodyDoubt && d < inner + rim) || std::fabs(d - outer) < rim) {
                // A runner still swinging its model into place sweeps the pans inward: an item that
                // should pass the body needs room to.
                effect.doubt += 1.0f + static_cast<float>(mass);
            }
        }
        return effect;
    }

    // How much a lean of `balance` is to be avoided: little up to two kinds apart, more at three,
    // most at four, where one more small item tips it.
    static float Lean(int balance) {
        static constexpr float kCost[kMostLean + 1] = {0.0f, 0.0f, 0.2f, 1.2f, 4.0f};
        return kCost[std::abs(balance)];
    }

    // The lean a row leaves the scale with from `balance`, or none when the scale tips on the way.
    static std::optional<int> After(int balance, const Effect& e) {
        if (std::abs(balance + e.change) > kMostLean || std::abs(balance - e.left) > kMostLean ||
            std::abs(balance + e.right) > kMostLean)
            return std::nullopt;
        return balance + e.change;
    }

    float Plan(const LevelView& view, const std::vector<Row>& rows) const {
        const float band = view.Band() - 0.05f;
        std::vector<float> places;
        for (float x = -band; x <= band + 1e-4f; x += kStep) places.push_back(x);
        const int count = static_cast<int>(places.size());
        constexpr int kLeans = 2 * kMostLean + 1;
        constexpr float kNone = -1e9f;
        const std::vector<float> fords = view.FordsAhead(kSight + 10.0f);
        const auto fordBetween = [&fords](float from, float to) {
            return std::any_of(fords.begin(), fords.end(), [&](float ford) { return ford > from && ford <= to; });
        };
        // A ford empties the pans: what it splashes out was caught for nothing, and leaves no lean.
        int start = std::clamp(static_cast<int>(std::lround(view.Balance())), -kMostLean, kMostLean);
        if (!rows.empty() && fordBetween(0.0f, rows.front().ahead)) start = 0;
        const float offset = view.Offset();
        // best[p][b]: the most a plan can score up to this row, ending at place p with balance b; the
        // first place of each such plan alongside.
        std::vector<float> best(static_cast<std::size_t>(count * kLeans), kNone), next(best.size());
        std::vector<int> first(best.size(), -1), nextFirst(best.size());
        const auto at = [](int p, int b) { return static_cast<std::size_t>(p * kLeans + b + kMostLean); };
        float previousAhead = 0.0f;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            // What the row does at each place, for each lean the scale may have on reaching it.
            std::vector<Effect> effects(static_cast<std::size_t>(count * kLeans));
            for (int p = 0; p < count; ++p)
                for (int b = -kMostLean; b <= kMostLean; ++b)
                    effects[at(p, b)] = Catch(row, places[static_cast<std::size_t>(p)], b);
            const float reach = std::max(0.4f, (row.ahead - previousAhead) * kReachPerMetre) * (r == 0 ? 1.0f : 2.0f);
            if (r > 0 && fordBetween(previousAhead, row.ahead))
                for (int p = 0; p < count; ++p) {
                    float most = kNone;
                    int from = -1;
                    for (int b = -kMostLean; b <= kMostLean; ++b)
                        if (best[at(p, b)] > most) most = best[at(p, b)], from = first[at(p, b)];
                    for (int b = -kMostLean; b <= kMostLean; ++b) best[at(p, b)] = kNone;
                    best[at(p, 0)] = most;
                    first[at(p, 0)] = from;
                }
            const float worth = fordBetween(row.ahead, 1e9f) ? 0.25f : 1.0f;
            std::fill(next.begin(), next.end(), kNone);
            const auto score = [&](const Effect& e, int balance, float moved) {
                const float caught = dodge_ ? -4.0f * static_cast<float>(e.caught) : worth * static_cast<float>(e.caught);
                return caught - Lean(balance) - 1.5f * e.doubt - 0.05f * moved;
            };
            for (int p = 0; p < count; ++p) {
                const float x = places[static_cast<std::size_t>(p)];
                if (r == 0) {
                    const Effect& e = effects[at(p, start)];
                    const float moved = std::fabs(x - offset);
                    if (moved > reach) continue;
                    const std::optional<int> after = After(start, e);
                    if (!after) continue;
                    const int balance = *after;
                    const std::size_t here = at(p, balance);
                    const float value = score(e, balance, moved);
                    if (value > next[here]) next[here] = value, nextFirst[here] = p;
                    continue;
                }
                for (int q = 0; q < count; ++q) {
                    const float moved = std::fabs(x - places[static_cast<std::size_t>(q)]);
                    if (moved > reach) continue;
                    for (int b = -kMostLean; b <= kMostLean; ++b) {
                        const float before = best[at(q, b)];
                        if (before == kNone) continue;
                        const Effect& e = effects[at(p, b)];
                        const std::optional<int> after = After(b, e);
                        if (!after) continue;
                        const int balance = *after;
                        const std::size_t here = at(p, balance);
                        const float value = before + score(e, balance, moved);
                        if (value > next[here]) next[here] = value, nextFirst[here] = first[at(q, b)];
                    }
                }
            }
            best.swap(next);
            first.swap(nextFirst);
            // No place keeps the scale up through this row: plan no further than the row before.
            if (std::all_of(best.begin(), best.end(), [](float v) { return v == kNone; })) {
                best.swap(next);
                first.swap(nextFirst);
                break;
            }
            previousAhead = row.ahead;
        }
        float top = kNone;
        int chosen = -1;
        for (std::size_t i = 0; i < best.size(); ++i)
            if (best[i] > top + 1e-5f) top = best[i], chosen = first[i];
        if (chosen < 0) {
            // Every place tips the scale: the least of a row's weight, then.
            float least = 1e9f;
            for (int p = 0; p < count; ++p) {
                const Effect e = Catch(rows.front(), places[static_cast<std::size_t>(p)], start);
                const float weight = std::fabs(static_cast<float>(start + e.change)) + 0.5f * e.doubt;
                if (weight < least) least = weight, chosen = p;
            }
        }
        return places[static_cast<std::size_t>(chosen)];
    }

    bool dodge_;
    std::optional<Commitment> committed_;
};

} // namespace

std::unique_ptr<Player> MakeIdleFinger() { return std::make_unique<IdleFinger>(); }
std::unique_ptr<Player> MakeHeldFinger(int side) { return std::make_unique<HeldFinger>(side); }
std::unique_ptr<Player> MakeRandomSwipes(std::uint32_t seed) { return std::make_unique<RandomSwipes>(seed); }
std::unique_ptr<Player> MakeBot() { return std::make_unique<Bot>(false); }
std::unique_ptr<Player> MakeDodger() { return std::make_unique<Bot>(true); }

} // namespace bot
