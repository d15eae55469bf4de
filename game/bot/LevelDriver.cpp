/*
 * Splits a play over two frame hooks that share one finger. Step waits in turn for the registry,
 * the event bus, the loaded event and the runner, then makes the view and the watch and lets the
 * player move. AfterFrame has the watch judge the frame; once the play has ended, Step goes idle
 * while AfterFrame counts down, reads the rewards and quits the app.
 */
#include "game/bot/LevelDriver.h"

#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/MainManager.h"

namespace bot {

namespace {
// Before the input step (-100), and before a replay's events would be reported (-101).
constexpr int kStepOrder = -150;
// The destructor unregisters with this name and an empty function, so both places must use the
// same name.
constexpr const char* kHandler = "bot.LevelDriver";
} // namespace

LevelDriver::LevelDriver(engine::App& app, std::unique_ptr<Player> player, const PlayLimits& limits)
    : app_(app), player_(std::move(player)), limits_(limits) {
    step_ = app.AddHook(engine::FramePhase::Input, [this] { Step(); }, kStepOrder);
    end_ = app.AddHook(engine::FramePhase::EndOfFrame, [this] { AfterFrame(); });
}

LevelDriver::~LevelDriver() {
    step_.Disconnect();
    end_.Disconnect();
    if (!listening_) return;
    if (Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::Instance())
        if (Quorvel::Managers::Events::EventManager* bus = registry->EventManager())
            bus->Unregister(EventTypes::LevelLoaded, Quorvel::Managers::Events::EventHandler::Static(kHandler, {}));
}

const RunResult& LevelDriver::Result() const { return watch_ ? watch_->Result() : empty_; }

void LevelDriver::Step() {
    if (over_ || ended_) return;
    Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::Instance();
    if (!registry) return;
    if (!listening_) {
        Quorvel::Managers::Events::EventManager* bus = registry->EventManager();
        if (!bus) return;
        bus->Register(EventTypes::LevelLoaded,
                      Quorvel::Managers::Events::EventHandler::Static(kHandler, [this](auto*) { loaded_ = true; }),
                      false);
        listening_ = true;
    }
    // The first press after the level has loaded starts it; the runner is in place a frame later.
    if (!view_) {
        if (!loaded_ || !registry->Player) return;
        view_.emplace(LevelView::Find());
        watch_.emplace(*view_, limits_);
    }
    // Until the runner moves, BeforeStep works the finger itself to start the level, and the
    // player is kept off it.
    if (watch_->BeforeStep(finger_)) player_->Step(*view_, finger_);
}

void LevelDriver::AfterFrame() {
    if (over_ || !watch_) return;
    if (!ended_) {
        ended_ = watch_->AfterFrame(finger_);
        if (!ended_) return;
        finger_.Up();
        after_ = watch_->Result().outcome == Outcome::Won ? limits_.afterWin : 0.0f;
    }
    // After a loss the wait is zero, so the app is asked to quit in the same frame.
    after_ -= engine::Time::DeltaTime();
    if (after_ > 0.0f) return;
    watch_->ReadRewards();
    over_ = true;
    app_.Quit();
}

} // namespace bot
