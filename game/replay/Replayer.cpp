/*
 * Plays a PlayRecord back into an app and tells whether it went the same way. The constructor
 * restores the starting state, and from then on hooks set the screen and feed the input of each
 * frame, while NextFrameTime supplies its length. A Recorder of its own records the replayed run,
 * and Compare sets that record against the given one.
 */
#include "game/replay/Replayer.h"

#include <climits>

#include <fmt/format.h>

#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"

namespace replay {

namespace {
// Must equal kReplayOrder in Recorder.cpp, whose recording step runs one later.
constexpr int kScreenOrder = INT_MIN / 2;  // before the recorder of this run reads it
// Events fed here are still in time for this frame's input step, and the recorder files them under
// this same frame.
constexpr int kFeedOrder = -101;           // just before the input step (-100)

// Pairs outcomes with levels by position, the first outcome with the first level; an outcome
// without a partner is called "a level".
std::string Outcomes(const PlayRecord& record) {
    std::string text;
    for (std::size_t i = 0; i < record.outcomes.size(); ++i) {
        const PlayRecord::Outcome& outcome = record.outcomes[i];
        const std::string level = i < record.levels.size() ? record.levels[i].scene : std::string("a level");
        text += fmt::format("{}{} {} at frame {}", text.empty() ? "" : ", ", level, outcome.won ? "won" : "lost",
                            outcome.frame);
    }
    return text.empty() ? "no outcome" : text;
}
} // namespace

// The order matters: the preferences and the generator are set before the Recorder is made,
// because its constructor reads them as the start of the replayed run. Like the recorder, this has
// to be made before the first frame.
Replayer::Replayer(engine::App& app, PlayRecord record) : app_(app), record_(std::move(record)) {
    engine::Prefs::SetInt("Level", record_.storedLevel);
    // The run's preferences are fresh (a replay's own folder): an order not stored then stays unstored.
    if (!record_.storedLevelList.empty()) engine::Prefs::SetString("LevelList", record_.storedLevelList);
    engine::Random::SetState(record_.random);
    screen_ = app.AddHook(engine::FramePhase::SceneLoads, [this] { ApplyScreen(); }, kScreenOrder);
    feed_ = app.AddHook(engine::FramePhase::Input, [this] { Feed(); }, kFeedOrder);
    recorder_ = std::make_unique<Recorder>(app);
    // After the recorder's own step at the end of the frame: the last recorded frame is compared whole.
    end_ = app.AddHook(engine::FramePhase::EndOfFrame, [this] {
        if (Done()) app_.Quit();
    }, INT_MAX);
}

// Each call moves on by one frame, so it must be called exactly once a frame. Past the recording's
// end it gives a plain sixtieth of a second.
double Replayer::NextFrameTime() {
    ++timed_;
    return timed_ <= record_.Frames() ? record_.FrameTime(timed_) : 1.0 / 60.0;
}

// Asked at the end of a frame, this turns true in the last recorded frame itself, after its check
// has been added.
bool Replayer::Done() const { return app_.GetClock().FrameCount() >= record_.Frames(); }

// Moves to the latest screen whose frame has come. With screens from frames 1 and 50, frame 49
// keeps the first and frame 50 takes the second.
void Replayer::ApplyScreen() {
    const std::int64_t frame = app_.GetClock().FrameCount();
    while (nextScreen_ + 1 < record_.screens.size() && record_.screens[nextScreen_ + 1].frame <= frame) ++nextScreen_;
    // Nothing is set when the recording has no screens or its first one lies ahead.
    if (nextScreen_ >= record_.screens.size() || record_.screens[nextScreen_].frame > frame) return;
    const PlayRecord::Screen& screen = record_.screens[nextScreen_];
    // Set only on a difference, so an unchanged screen is not set anew in each frame.
    if (app_.ScreenWidth() != screen.width || app_.ScreenHeight() != screen.height || app_.SafeArea() != screen.safeArea)
        app_.SetScreen(screen.width, screen.height, screen.safeArea);
}

// Hands over the events due by this frame, in recorded order, and remembers where it stopped, so
// each is fed once.
void Replayer::Feed() {
    const std::int64_t frame = app_.GetClock().FrameCount();
    engine::InputSystem& input = app_.Subsystem<engine::InputSystem>();
    using Kind = engine::InputEvent::Kind;
    for (; nextEvent_ < record_.events.size() && record_.events[nextEvent_].frame <= frame; ++nextEvent_) {
        const PlayRecord::Event& event = record_.events[nextEvent_];
        switch (event.kind) {
        case Kind::FingerDown: input.FingerDown(event.finger, event.position); break;
        case Kind::FingerMove: input.FingerMove(event.finger, event.position); break;
        case Kind::FingerUp: input.FingerUp(event.finger, event.position); break;
        case Kind::FingerCancel: input.FingerCancel(event.finger); break;
        case Kind::MouseMove: input.MouseMove(event.position); break;
        case Kind::ButtonDown: input.MouseButton(event.button, true, event.position); break;
        case Kind::ButtonUp: input.MouseButton(event.button, false, event.position); break;
        case Kind::Wheel: input.MouseWheel(event.position); break;
        case Kind::KeyDown: input.KeyDown(event.key); break;
        case Kind::KeyUp: input.KeyUp(event.key); break;
        case Kind::Text: input.TypeText(event.text); break;
        }
    }
}

Replayer::Report Replayer::Compare() const {
    const PlayRecord replayed = recorder_->Record();
    Report report;
    // Just the frames that both runs have are compared; a replay that stopped early shows up in
    // the result below.
    report.frames = std::min(replayed.Frames(), record_.Frames());
    for (std::int64_t frame = 1; frame <= report.frames; ++frame)
        if (replayed.checks[static_cast<std::size_t>(frame - 1)] != record_.checks[static_cast<std::size_t>(frame - 1)]) {
            // Frames count from 1 while the checks are stored from 0, so 0 is free to mean that no
            // difference was found.
            report.firstDifference = frame;
            break;
        }
    // Outcomes must agree in number, order, frame and result.
    const bool sameOutcomes = [&] {
        if (replayed.outcomes.size() != record_.outcomes.size()) return false;
        for (std::size_t i = 0; i < replayed.outcomes.size(); ++i)
            if (replayed.outcomes[i].frame != record_.outcomes[i].frame || replayed.outcomes[i].won != record_.outcomes[i].won)
                return false;
        return true;
    }();
    // Needs the full length as well: 80 matching frames out of 100 are not the same play.
    report.same = report.firstDifference == 0 && sameOutcomes && report.frames == record_.Frames();
    // The first difference is reported ahead of the outcomes, since a play that has gone apart can
    // be expected to end differently too.
    if (report.firstDifference > 0)
        report.text = fmt::format("the play went apart at frame {} of {}: the runner's pose or the tilt differs from "
                                  "the recording's",
                                  report.firstDifference, record_.Frames());
    else if (!sameOutcomes)
        report.text = fmt::format("every frame matched, but the outcome differs: recorded {}, replayed {}",
                                  Outcomes(record_), Outcomes(replayed));
    else if (report.frames < record_.Frames())
        report.text = fmt::format("{} of {} frames replayed, each as recorded", report.frames, record_.Frames());
    else
        report.text = fmt::format("replayed {} frames, each as recorded (the runner's pose and the tilt alike in "
                                  "every one); outcome: {}",
                                  report.frames, Outcomes(record_));
    return report;
}

} // namespace replay
