#pragma once
// GameBot: the shipped game as a phone runs it, headless, played by a scripted finger. It boots
// "ManagerScene" alone (preferences and analytics in a fresh folder), presses to start each level,
// steers the pan that keeps the scale nearest level under each item coming (or steers clear when a
// catch would tip it too far), and at the end taps the win panel's next button or the fail panel's
// retry, as a player does. Frames are 1/60 s; the bot's own looking and steering happen between
// frames, so what a frame costs is the game's alone.
//
//     bench::GameBot bot;
//     bot.Boot();
//     const bench::LevelResult level = bot.PlayLevel();   // tap to tap: load, play, outcome, panel

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/events/EventTypes.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/menu/PanelManager.h"

namespace bench {

// One level from the tap that brought it in (or the boot) to the tap on its outcome's panel.
struct LevelResult {
    bool won = false;
    float caughtMass = 0;  // in both pans when the level ended
    int frames = 0;
    double wallSeconds = 0;  // spent in the app's frames
    // The frames of play (from two seconds after the start to the outcome), and when the program
    // counts allocations, the heap allocations the app made in them and how many of them made any.
    int playFrames = 0;
    long playAllocations = 0;
    int playFramesAllocating = 0;
};

class GameBot {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `allocations` reads the program's count of heap allocations, for programs that count them.
    explicit GameBot(std::function<long()> allocations = {}) : allocations_(std::move(allocations)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gamebot-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        folder_ = pattern;
        engine::Prefs::UseFolder(folder_);
        Quorvel::Sdk::AnalyticsSdk::UseFolder(folder_);
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
    }
    ~GameBot() {
        app_.Shutdown();
        engine::Prefs::Close();
        Quorvel::Sdk::AnalyticsSdk::UseFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    GameBot(const GameBot&) = delete;
    GameBot& operator=(const GameBot&) = delete;

    engine::App& App() { return app_; }

    // How many levels the game ships: its level scenes, or its level templates.
    static int ShippedLevels() {
        const auto& content = *engine::Resources::Load<Quorvel::Managers::LevelManager>("data/LevelManager.asset");
        return static_cast<int>(content.LevelType() == Quorvel::Managers::LevelTypes::Scene ? content.scenes.size()
                                                                                            : content.levelTemplates.size());
    }

    // Loads the manager scene alone and runs its first frame; from then on the bot hears the bus.
    void Boot() {
        engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
        backend_.RunFrames(1);
        auto* registry = Quorvel::Managers::MainManager::Instance();
        if (!registry || !registry->EventManager()) throw std::runtime_error("the bootstrap made no bus");
        using Quorvel::Managers::Events::EventArgs;
        using Quorvel::Managers::Events::EventHandler;
        auto& bus = *registry->EventManager();
        bus.Register(EventTypes::LevelStart, EventHandler::Static("GameBot.Start", [this](EventArgs* args) {
                         started_ = true;
                         if (auto* number = dynamic_cast<Quorvel::Managers::Events::IntArgs*>(args)) level_ = number->value;
                     }),
                     false);
        bus.Register(EventTypes::LevelLoaded, EventHandler::Static("GameBot.Loaded", [this](EventArgs*) { ++loaded_; }),
                     false);
        bus.Register(EventTypes::LevelSuccess,
                     EventHandler::Static("GameBot.Success", [this](EventArgs*) { outcome_ = Outcome::Won; }), false);
        bus.Register(EventTypes::LevelFail,
                     EventHandler::Static("GameBot.Fail", [this](EventArgs*) { outcome_ = Outcome::Lost; }), false);
    }

    // Called after every frame with the frame's number in the present level (from 0).
    std::function<void(int)> afterFrame;
    // Called once a level has started, before the first frame of its play.
    std::function<void()> onStart;

    // Plays the level that is loading or loaded to its outcome, then taps its panel's button and
    // runs until that tap has gone through. `steer` false: a finger that never moves.
    LevelResult PlayLevel(bool steer = true, int maxFrames = 60 * 240) {
        LevelResult result;
        started_ = false;
        outcome_ = Outcome::None;
        plan_.clear();
        bool pressed = false;
        int startFrame = -1;
        int sincePanel = -1;
        for (; result.frames < maxFrames; ++result.frames) {
            if (outcome_ == Outcome::None) {
                // The previous level stays until the next one has loaded; the press waits for that.
                if (!pressed && loaded_ > played_ && FindRunner()) {
                    fingerX_ = 540.0f;
                    Input().FingerDown(++finger_, {fingerX_, kFingerY});
                    pressed = true;
                } else if (pressed && started_) {
                    if (startFrame < 0) {
                        startFrame = result.frames;
                        if (onStart) onStart();
                    }
                    if (steer && FindRunner()) Steer();
                    Input().FingerMove(finger_, {fingerX_, kFingerY});
                }
            } else if (sincePanel < 0) {
                if (pressed && Scale())
                    result.caughtMass = Scale()->Cubbies[0]->TotalMass + Scale()->Cubbies[1]->TotalMass;
                if (pressed) Input().FingerUp(finger_, {fingerX_, kFingerY});
                pressed = false;
                if (PanelButton()) sincePanel = 0;
            } else if (sincePanel == 0) {
                button_ = PanelButton();
                if (!button_.Get()) throw std::runtime_error("the outcome's panel went before its button was tapped");
                Input().FingerDown(++finger_, Centre(*button_.Get()));
                ++sincePanel;
            } else if (sincePanel == 1) {
                if (engine::SceneObject* button = button_.Get()) Input().FingerUp(finger_, Centre(*button));
                ++sincePanel;
            } else if (sincePanel > 2 && !PanelButton()) {
                result.won = outcome_ == Outcome::Won;
                runner_ = {};
                played_ = loaded_;
                return result;
            } else {
                ++sincePanel;
            }
            const bool playing = startFrame >= 0 && result.frames >= startFrame + kSettleFrames && outcome_ == Outcome::None;
            result.wallSeconds += Frame();
            if (playing) {
                ++result.playFrames;
                result.playAllocations += frameAllocations_;
                result.playFramesAllocating += frameAllocations_ > 0;
            }
            if (afterFrame) afterFrame(result.frames);
        }
        throw std::runtime_error("the level neither ended nor moved on in " + std::to_string(maxFrames) + " frames");
    }

    // The runner's parts in the present level, once it has loaded.
    PathFollowerMove* Move() const { return runner_.move.Get(); }
    PathFollower* Follower() const { return runner_.follower.Get(); }
    ScaleController* Scale() const { return runner_.scale.Get(); }
    bool Started() const { return started_; }
    // The level id the last start reported (0 for the first level).
    int Level() const { return level_; }

    // Runs one frame of the app in a level; the wall seconds it took. Never inlined: profiles
    // (bench/callgrind-level) count the level's frames by this name.
    [[gnu::noinline]] double Frame() {
        const long before = allocations_ ? allocations_() : 0;
        const auto start = std::chrono::steady_clock::now();
        backend_.RunFrames(1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frameAllocations_ = allocations_ ? allocations_() - before : 0;
        return seconds;
    }

private:
    enum class Outcome { None, Won, Lost };
    struct Runner {
        engine::Ref<PathFollowerMove> move;
        engine::Ref<PathFollower> follower;
        engine::Ref<ScaleController> scale;
    };
    struct Decision {
        float offset = 0.0f;
        float change = 0.0f;  // to the balance, once the item is down
    };

    // Where the pans and the runner's body are across the road, from the runner's middle.
    static constexpr float kPanInner = 0.8f, kPanOuter = 1.9f, kPanMiddle = 1.35f, kBody = 0.4f;
    static constexpr float kBand = 1.95f;
    static constexpr float kPanHeight = 2.1f;
    static constexpr float kFingerY = 900.0f;
    // A careful player keeps the balance within this many mass units (the scale fails past 4.2).
    static constexpr float kSafeBalance = 2.5f;
    static constexpr int kSettleFrames = 120;

    static engine::InputSystem& Input() { return engine::InputSystem::Current(); }

    bool FindRunner() {
        if (runner_.move) return true;
        engine::World& world = engine::World::Current();
        auto* move = world.FindObjectOfType<PathFollowerMove>();
        auto* scale = world.FindObjectOfType<ScaleController>();
        if (!move || !scale) return false;
        auto* follower = move->GetSceneObject().GetComponentInParent<PathFollower>();
        if (!follower) return false;
        runner_ = {move, follower, scale};
        return true;
    }

    // The outcome panel's button once the panel is fully shown, else none.
    engine::SceneObject* PanelButton() const {
        Quorvel::Managers::MenuManager* menu = Quorvel::Managers::MainManager::Instance()->MenuManager().Get();
        if (!menu) return nullptr;
        auto* panel = outcome_ == Outcome::Won ? menu->SuccessPanel() : menu->FailPanel();
        if (!panel || !panel->GetSceneObject().ActiveInHierarchy() || !panel->Group() ||
            panel->Group()->GetAlpha() < 1.0f)
            return nullptr;
        engine::Transform* button = panel->GetTransform().Find(outcome_ == Outcome::Won ? "Card/NextButton" : "Card/RetryButton");
        return button ? &button->GetSceneObject() : nullptr;
    }
    static engine::Vector2 Centre(const engine::SceneObject& object) {
        engine::ui::CanvasSystem::Current().Layout();
        return engine::ui::RectTransform::Of(object)->WorldRect().Center();
    }

    float Offset() const { return Move()->GetTransform().GetLocalPosition().x; }
    float Balance() const { return Scale()->Cubbies[1]->TotalMass - Scale()->Cubbies[0]->TotalMass; }
    const engine::VertexPath& Road() const { return Follower()->CurrentPath()->GetVertexPath(); }

    // How far along the runner's present road, and how far to its right, a point lies.
    void OnRoad(const engine::Vector3& point, float& along, float& across) const {
        const engine::VertexPath& road = Road();
        along = road.GetClosestDistanceAlongPath(point);
        const engine::Vector3 forward = road.GetDirectionAtDistance(along);
        const engine::Vector3 right = engine::Vector3(forward.z, 0.0f, -forward.x).Normalized();
        across = engine::Vector3::Dot(point - road.GetPointAtDistance(along), right);
    }

    // Across the road, where a loose item will be when it has come down to the pans.
    float LandingAcross(const CollectableItem& item) const {
        engine::Vector3 at = item.GetTransform().GetPosition();
        const auto* body = item.GetComponent<engine::Rigidbody>();
        if (body && !body->IsKinematic()) {
            const engine::Vector3 v = body->GetVelocity();
            const float height = at.y - (Follower()->GetTransform().GetPosition().y + kPanHeight);
            const float g = 9.81f;
            const float t = (v.y + std::sqrt(std::max(0.0f, v.y * v.y + 2.0f * g * height))) / g;
            at = at + engine::Vector3(v.x, 0.0f, v.z) * t;
        }
        float along = 0.0f, across = 0.0f;
        OnRoad(at, along, across);
        return across;
    }

    // How far an item coming down at `across` misses every part of a runner at `offset`.
    static float Clearance(float across, float offset) {
        const float d = std::fabs(across - offset);
        if (d < kBody || (d >= kPanInner && d <= kPanOuter)) return 0.0f;
        return d < kPanInner ? std::min(d - kBody, kPanInner - d) : d - kPanOuter;
    }

    // The offset for an item of `mass` landing at `across` with the scale at `balance`, and what
    // catching it there does to the balance.
    Decision Decide(float across, float mass, float balance) const {
        Decision best{Offset(), 0.0f};
        float bestCost = 1e9f;
        auto consider = [&](float offset, float change) {
            if (std::fabs(offset) > kBand) return;
            const float after = std::fabs(balance + change);
            // Past the safe balance only what brings the scale back is worth catching; short of it,
            // catching beats steering clear, and the pan that leaves the scale nearer level wins.
            const float cost = after > kSafeBalance ? 100.0f + after : after - (change != 0.0f ? 1.0f : 0.0f);
            if (cost < bestCost) bestCost = cost, best = {offset, change};
        };
        consider(across + kPanMiddle, -mass);
        consider(across - kPanMiddle, mass);
        float clearest = 0.0f, clearOffset = Offset();
        for (float offset = -kBand; offset <= kBand; offset += 0.05f)
            if (const float c = Clearance(across, offset); c > clearest + 1e-4f) clearest = c, clearOffset = offset;
        if (clearest > 0.25f) consider(clearOffset, 0.0f);
        return best;
    }

    // Plans each coming item once, in the order they come, and swipes toward the plan of the next.
    void Steer() {
        float runnerAlong = 0.0f, runnerAcross = 0.0f;
        OnRoad(Move()->GetTransform().GetPosition(), runnerAlong, runnerAcross);
        const float groundY = Follower()->GetTransform().GetPosition().y;
        const float roadEnd = Road().Length() - 1.0f;
        coming_.clear();
        for (CollectableItem* item : engine::World::Current().FindObjectsOfType<CollectableItem>()) {
            const engine::Transform* parent = item->GetTransform().GetParent();
            if (parent && parent->GetSceneObject().GetComponent<Cubbie>()) continue;  // caught
            const engine::Vector3 at = item->GetTransform().GetPosition();
            if (at.y < groundY + 1.0f) continue;                                                       // on the road
            if (engine::Vector3::Distance(at, Move()->GetTransform().GetPosition()) > 18.0f) continue;  // another stretch
            float along = 0.0f, across = 0.0f;
            OnRoad(at, along, across);
            if (along > roadEnd) continue;
            if (const float ahead = along - runnerAlong; ahead > -0.5f && ahead < 16.0f) coming_.push_back({ahead, item});
        }
        std::sort(coming_.begin(), coming_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        float balance = Balance();
        for (const auto& [ahead, item] : coming_) {
            if (ahead > 12.0f) break;  // decided once well in sight
            auto [decision, fresh] = plan_.try_emplace(item->Id().index);
            if (fresh) decision->second = Decide(LandingAcross(*item), item->collectableData->mass, balance);
            balance += decision->second.change;
        }
        const auto next = coming_.empty() ? plan_.end() : plan_.find(coming_.front().second->Id().index);
        const float planned = next == plan_.end() ? 0.0f : next->second.offset;
        fingerX_ += std::clamp((planned - Offset()) * 0.08f, -0.06f, 0.06f) * 1080.0f;
    }

    std::filesystem::path folder_;
    std::function<long()> allocations_;
    long frameAllocations_ = 0;  // in the last Frame
    engine::App app_;
    engine::HeadlessBackend backend_{app_, kFrame};
    Runner runner_;
    std::unordered_map<std::uint32_t, Decision> plan_;
    std::vector<std::pair<float, CollectableItem*>> coming_;
    engine::Ref<engine::SceneObject> button_;
    Outcome outcome_ = Outcome::None;
    bool started_ = false;
    int level_ = -1;
    int loaded_ = 0;  // levels loaded so far
    int played_ = 0;  // of them, the ones played to their panel's tap
    float fingerX_ = 540.0f;
    long long finger_ = 0;
};

} // namespace bench
