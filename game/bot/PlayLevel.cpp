/*
 * Plays one level to its outcome and measures it. HeadlessGame brings a game up to a loaded level,
 * and PlayLevel then loops over frames: PlayWatch::BeforeStep gets the runner started, the player
 * moves the finger, the frame runs, and PlayWatch::AfterFrame updates the result and says whether
 * the play is over. PlayLevel needs a loaded level, since it looks up the view at once and the
 * watch reads the runner's position and path from it.
 */
#include "game/bot/PlayLevel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/path/PathComponent.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/App.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/rewards/LevelRewards.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/scene/SceneReference.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollower.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace bot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kTiltBound = ScaleController::kFailTilt;
// A press that has not started the level in this many frames is made again.
constexpr int kPressAgainFrames = 6;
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

// Starting from the runner's present position and path keeps the first frame from looking like a
// jump or a change of stretch.
PlayWatch::PlayWatch(const LevelView& view, const PlayLimits& limits)
    : view_(view), limits_(limits), last_(view.RunnerPosition()), stretch_(view.follower->CurrentPath()) {}

void PlayWatch::Note(const std::string& what) {
    float along = 0.0f, across = 0.0f;
    view_.OnRoad(view_.RunnerPosition(), along, across);
    result_.trace.push_back(fmt::format("{:5.1f} s, {:5.1f} m, offset {:+.2f}: {} (pans {} | {}, balance {:+g}, tilt {:+.0f})",
                                        result_.seconds, along, view_.Offset(), what, view_.Caught(0), view_.Caught(1),
                                        view_.Balance(), view_.Tilt()));
}

// Returns true once the runner may move, which hands the finger to the player. Until then it
// presses mid-screen and waits: a press on call 1 is counted on calls 2 to 7, lifted on call 7 and
// made again on call 8.
bool PlayWatch::BeforeStep(Finger& finger) {
    if (view_.move->shouldMove) return true;
    if (!finger.IsDown()) {
        finger.Down(view_.ScreenWidth() * 0.5f);
        pressWaiting_ = 0;
    } else if (++pressWaiting_ >= kPressAgainFrames) {
        finger.Up();
        pressWaiting_ = 0;
    }
    return false;
}

bool PlayWatch::AfterFrame(const Finger& finger) {
    const float frame = engine::Time::DeltaTime();
    result_.seconds += frame;
    result_.peakTilt = std::max(result_.peakTilt, std::fabs(view_.Tilt()));
    for (int pan = 0; pan < 2; ++pan) {
        const int now = view_.Caught(pan);
        result_.mostCaught[pan] = std::max(result_.mostCaught[pan], now);
        // Only rises add to the total caught, while mostCaught keeps the highest count held. A pan
        // going 0, 2, 1, 3 has caught 4 but held 3 at most. The counts are compared once a frame,
        // so a catch and a loss within one frame cancel out.
        if (now > held_[pan]) result_.caught[pan] += now - held_[pan];
        if (limits_.trace && now != held_[pan])
            Note(fmt::format("pan {} {} {}", pan, now > held_[pan] ? "caught" : "lost", std::abs(now - held_[pan])));
        held_[pan] = now;
    }
    const Quorvel::Managers::MenuManager* menu = Quorvel::Managers::MainManager::Instance()->MenuManager().Get();
    if (!menu) throw std::runtime_error("the game has no menu manager to tell the outcome");
    // The last level's outcome shows until this one starts.
    if (!menu->youWin && !menu->gameOver) started_ = true;
    // A win or loss is settled before the stall and time checks below, so a win in the very frame
    // that reaches the time limit is still a win.
    if (started_ && (menu->youWin || menu->gameOver)) {
        result_.outcome = menu->youWin ? Outcome::Won : Outcome::Lost;
        if (limits_.trace) Note(OutcomeName(result_.outcome));
        return true;
    }
    // The position along the road starts anew on each path, so the last value on the old path is
    // banked before OnRoad overwrites it. Leaving a path at 118 m and standing 3 m into the next
    // gives a distance of 121 m.
    if (view_.follower->CurrentPath() != stretch_) {
        behind_ += lastAlong_;
        stretch_ = view_.follower->CurrentPath();
    }
    float across = 0.0f;
    view_.OnRoad(view_.RunnerPosition(), lastAlong_, across);
    result_.distance = behind_ + lastAlong_;
    const engine::Vector3 now = view_.RunnerPosition();
    const bool running = view_.move->shouldMove && finger.IsDown();
    // Standing time builds up only while the runner should move and the finger is down; one frame
    // of real movement, or a lifted finger, sets it back to zero.
    standing_ = running && engine::Vector3::Distance(now, last_) < kStandingStep ? standing_ + frame : 0.0f;
    last_ = now;
    result_.longestStand = std::max(result_.longestStand, standing_);
    if (standing_ >= limits_.stallSeconds) {
        result_.outcome = Outcome::Stalled;
        return true;
    }
    if (result_.seconds >= limits_.seconds) {
        result_.outcome = Outcome::OutOfTime;
        return true;
    }
    return false;
}

void PlayWatch::ReadRewards() {
    if (const LevelRewards* rewards = LevelRewards::Find()) {
        result_.delivered = rewards->Delivered();
        result_.items = rewards->ItemsInLevel();
        result_.coins = rewards->Coins();
        result_.stars = rewards->Stars();
    }
}

RunResult PlayLevel(Player& player, const std::function<void()>& runFrame, const PlayLimits& limits) {
    const LevelView view = LevelView::Find();
    Finger finger;
    PlayWatch watch(view, limits);
    do {
        if (watch.BeforeStep(finger)) player.Step(view, finger);
        runFrame();
    } while (!watch.AfterFrame(finger));
    finger.Up();
    // The rewards are read after these extra frames, so that what the game still adds after a win
    // is counted. The cast drops any part of a frame.
    if (watch.Result().outcome == Outcome::Won)
        for (int frame = 0; frame < static_cast<int>(limits.afterWin / kFrameSeconds); ++frame) runFrame();
    watch.ReadRewards();
    return watch.Result();
}

std::string Describe(const RunResult& result) {
    std::string text = fmt::format("{} in {:.1f} s, closest tilt {:.1f} from the bound (peak {:.1f}), pans caught {} | {}",
                                   OutcomeName(result.outcome), result.seconds, kTiltBound - result.peakTilt,
                                   result.peakTilt, result.caught[0], result.caught[1]);
    if (result.outcome == Outcome::Won)
        text += fmt::format(", {} of {} items delivered, {} coins, {} star{}", result.delivered, result.items,
                            result.coins, result.stars, result.stars == 1 ? "" : "s");
    return text;
}

// The folders are set before the app is made, so it starts on this run's preferences and
// analytics.
HeadlessGame::HeadlessGame(const std::filesystem::path& folder) {
    engine::Prefs::UseFolder(folder);
    Quorvel::Sdk::AnalyticsSdk::UseFolder(folder);
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    app_ = std::make_unique<engine::App>();
    backend_ = std::make_unique<engine::HeadlessBackend>(*app_);
}

// The app is shut down while the preferences are still open; closing them afterwards lets the
// caller delete the folder.
HeadlessGame::~HeadlessGame() {
    app_->Shutdown();
    engine::Prefs::Close();
    Quorvel::Sdk::AnalyticsSdk::UseFolder({});
}

// Takes the level from 0, and the failure message adds one: a failed Boot(0) names level 1. The
// preference is written before the scene loads because it is how the game learns which level to
// open.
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
    // Waits for both the event and the player object, for at most 600 frames, so a level that does
    // not load ends in an exception instead of an endless loop.
    for (int frame = 0; frame < 600 && !(loaded && registry->Player); ++frame) RunFrames(1);
    // The handler writes to a local variable, so it has to be off the bus before this method
    // returns or throws.
    bus->Unregister(EventTypes::LevelLoaded, handler);
    if (!loaded || !registry->Player) throw std::runtime_error("level " + std::to_string(level + 1) + " never loaded");
}

void HeadlessGame::BootScene(const std::string& scenePath) {
    auto* levels = engine::Resources::Load<Quorvel::Managers::LevelManager>("data/LevelManager.asset");
    if (!levels) throw std::runtime_error("the game has no level list (data/LevelManager.asset)");
    // In the first level's place, so that the rest of the list (and its tutorial levels) stays as it is.
    if (levels->scenes.empty()) levels->scenes.emplace_back();
    // Boot(0) opens whatever stands first in the list, which is now the given scene.
    levels->scenes.front() = Quorvel::Utility::SceneReference(scenePath);
    Boot(0);
}

void HeadlessGame::RunFrames(int count) { backend_->RunFrames(count); }

} // namespace bot
