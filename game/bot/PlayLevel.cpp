#include "game/bot/PlayLevel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/path/PathComponent.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/rewards/LevelRewards.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace bot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Less than this in a frame counts as standing still.
constexpr float kStandingStep = 0.01f;

} // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Won: return "won";
    case Outcome::Lost: return "lost";
    case Outcome::Stalled: return "stalled";
    case Outcome::OutOfTime: return "out of time";
    }
    return "?";
}

RunResult PlayLevel(Player& player, const std::function<void()>& runFrame, const PlayLimits& limits) {
    const LevelView view = LevelView::Find();
    Quorvel::Managers::MenuManager* menu = Quorvel::Managers::MainManager::Instance()->MenuManager().Get();
    if (!menu) throw std::runtime_error("the game has no menu manager to tell the outcome");
    Finger finger;
    RunResult result;
    float standing = 0.0f;
    engine::Vector3 last = view.RunnerPosition();
    const int frames = static_cast<int>(limits.seconds / kFrameSeconds);
    int held[2] = {0, 0};
    // The road run on stretches already left behind, for the distance along the whole road.
    float behind = 0.0f;
    const engine::PathComponent* stretch = view.follower->CurrentPath();
    float lastAlong = 0.0f;
    const auto note = [&](const std::string& what) {
        float along = 0.0f, across = 0.0f;
        view.OnRoad(view.RunnerPosition(), along, across);
        result.trace.push_back(fmt::format("{:5.1f} s, {:5.1f} m, offset {:+.2f}: {} (pans {} | {}, balance {:+g}, tilt {:+.0f})",
                                           result.seconds, along, view.Offset(), what, view.Caught(0), view.Caught(1),
                                           view.Balance(), view.Tilt()));
    };
    for (int frame = 0; frame < frames; ++frame) {
        player.Step(view, finger);
        runFrame();
        result.seconds += kFrameSeconds;
        result.peakTilt = std::max(result.peakTilt, std::fabs(view.Tilt()));
        for (int pan = 0; pan < 2; ++pan) {
            const int now = view.Caught(pan);
            result.mostCaught[pan] = std::max(result.mostCaught[pan], now);
            if (limits.trace && now != held[pan])
                note(fmt::format("pan {} {} {}", pan, now > held[pan] ? "caught" : "lost", std::abs(now - held[pan])));
            held[pan] = now;
        }
        if (menu->youWin || menu->gameOver) {
            result.outcome = menu->youWin ? Outcome::Won : Outcome::Lost;
            if (limits.trace) note(OutcomeName(result.outcome));
            break;
        }
        if (view.follower->CurrentPath() != stretch) {
            behind += lastAlong;
            stretch = view.follower->CurrentPath();
        }
        float across = 0.0f;
        view.OnRoad(view.RunnerPosition(), lastAlong, across);
        result.distance = behind + lastAlong;
        const engine::Vector3 now = view.RunnerPosition();
        const bool running = view.move->shouldMove && finger.IsDown();
        standing = running && engine::Vector3::Distance(now, last) < kStandingStep ? standing + kFrameSeconds : 0.0f;
        last = now;
        result.longestStand = std::max(result.longestStand, standing);
        if (standing >= limits.stallSeconds) {
            result.outcome = Outcome::Stalled;
            break;
        }
    }
    finger.Up();
    if (result.outcome == Outcome::Won)
        for (int frame = 0; frame < static_cast<int>(limits.afterWin / kFrameSeconds); ++frame) runFrame();
    if (const LevelRewards* rewards = LevelRewards::Find()) {
        result.delivered = rewards->Delivered();
        result.items = rewards->ItemsInLevel();
        result.coins = rewards->Coins();
        result.stars = rewards->Stars();
    }
    return result;
}

HeadlessGame::HeadlessGame(const std::filesystem::path& folder) {
    engine::Prefs::UseFolder(folder);
    Quorvel::Sdk::AnalyticsSdk::UseFolder(folder);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    app_ = std::make_unique<engine::App>();
    backend_ = std::make_unique<engine::HeadlessBackend>(*app_);
}

HeadlessGame::~HeadlessGame() {
    app_->Shutdown();
    engine::Prefs::Close();
    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
}

void HeadlessGame::Boot(int level) {
    engine::Prefs::SetInt("Level", level);
    engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
    RunFrames(1);
    Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::Instance();
    Quorvel::Managers::Events::EventManager* bus = registry->EventManager();
    if (!bus) throw std::runtime_error("the game's start-up made no event bus");
    bool loaded = false;
    const auto handler = Quorvel::Managers::Events::EventHandler::Static(
        "bot.LevelLoaded", [&loaded](Quorvel::Managers::Events::EventArgs*) { loaded = true; });
    bus->Register(EventTypes::LevelLoaded, handler, false);
    for (int frame = 0; frame < 600 && !(loaded && registry->Player); ++frame) RunFrames(1);
    bus->Unregister(EventTypes::LevelLoaded, handler);
    if (!loaded || !registry->Player) throw std::runtime_error("level " + std::to_string(level + 1) + " never loaded");
}

void HeadlessGame::RunFrames(int count) { backend_->RunFrames(count); }

} // namespace bot
