/*
 * Builds a PlayRecord while the app runs, by way of three frame hooks and an input observer. The
 * constructor takes the starting state; after that BeginFrame adds the frame's time and screen,
 * the observer adds events as they are reported, and EndFrame adds levels, outcomes and the check.
 * A frame counts as recorded once EndFrame has added its check, and Record trims the rest to that
 * length.
 */
#include "game/replay/Recorder.h"

#include <climits>
#include <fstream>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/core/Scene.h"
#include "game/gameplay/FreshStart.h"
#include "game/replay/BuildIdentity.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace replay {

namespace {
// First in its phase: a replay sets the screen at this step (kReplayOrder), the record reads it just after.
constexpr int kReplayOrder = INT_MIN / 2;
// One step after the replay's screen hook, so a change made for this frame is recorded in this
// frame. Replayer.cpp has the same base value under its own name, and the two must stay equal.
constexpr int kRecordOrder = kReplayOrder + 1;
// Right after the input step (order -100): what is reported from then on is the next frame's.
constexpr int kAfterInputOrder = -99;
// Late in the phase, yet before the replayer's own hook at INT_MAX, which may quit the app.
constexpr int kEndOrder = INT_MAX / 2;
} // namespace

// Reads the preferences and the generator as they stand now, so it must be made before the game
// changes either.
Recorder::Recorder(engine::App& app) : app_(app) {
    record_.build = BuildIdentity();
    record_.assets = AssetsDigest();
    record_.storedLevel = engine::Prefs::GetInt("Level", 0);
    record_.storedLevelList = engine::Prefs::GetString("LevelList");
    record_.random = engine::Random::GetState();
    inputFrame_ = app.GetClock().FrameCount() + 1;
    begin_ = app.AddHook(engine::FramePhase::SceneLoads, [this] { BeginFrame(); }, kRecordOrder);
    // Once frame 7 has taken its input, this becomes 8: a later event can first be seen in frame
    // 8.
    input_ = app.AddHook(engine::FramePhase::Input, [this] { inputFrame_ = app_.GetClock().FrameCount() + 1; },
                         kAfterInputOrder);
    end_ = app.AddHook(engine::FramePhase::EndOfFrame, [this] { EndFrame(); }, kEndOrder);
    events_ = app.Subsystem<engine::InputSystem>().Observe([this](const engine::InputEvent& event) {
        PlayRecord::Event kept;
        kept.frame = inputFrame_;
        kept.kind = event.kind;
        kept.finger = event.finger;
        kept.button = event.button;
        kept.key = event.key;
        kept.position = event.position;
        kept.text = std::string(event.text);
        record_.events.push_back(std::move(kept));
    });
}

void Recorder::BeginFrame() {
    const engine::Clock& clock = app_.GetClock();
    record_.AddFrameTime(clock.RealDeltaTime());
    const engine::Rect safe = app_.SafeArea();
    // A screen is added just when its size or safe area changes; the first frame always adds one.
    const bool same = !record_.screens.empty() && record_.screens.back().width == app_.ScreenWidth() &&
                      record_.screens.back().height == app_.ScreenHeight() &&
                      record_.screens.back().safeArea == safe;
    if (!same) record_.screens.push_back({clock.FrameCount(), app_.ScreenWidth(), app_.ScreenHeight(), safe});
}

void Recorder::EndFrame() {
    const std::int64_t frame = app_.GetClock().FrameCount();
    // The search runs only while no level is held, so each level is noted once, and the flags
    // start afresh for it.
    if (!level_) {
        if (FreshStart* level = engine::World::Current().FindObjectOfType<FreshStart>()) {
            level_ = engine::Ref<FreshStart>(level);
            record_.levels.push_back({frame, level->GetSceneObject().GetScene().Path(), level->seed});
            won_ = lost_ = false;
        }
    }
    if (const auto* registry = Quorvel::Managers::MainManager::Instance())
        if (const auto* menu = registry->MenuManager().Get()) {
            // Records the change from false to true, not the state, so a flag that stays up for
            // many frames gives one outcome.
            if (menu->youWin && !won_) record_.outcomes.push_back({frame, true});
            if (menu->gameOver && !lost_) record_.outcomes.push_back({frame, false});
            won_ = menu->youWin;
            lost_ = menu->gameOver;
        }
    last_ = check_.Take();
    record_.checks.push_back(FrameCheck::Digest(last_));
}

PlayRecord Recorder::Record() const {
    PlayRecord record = record_;
    // Events already reported for a frame that has not ended would lie past the last check, and
    // ReadPlayRecord refuses such frames.
    std::erase_if(record.events, [&](const PlayRecord::Event& event) { return event.frame > record.Frames(); });
    // A frame that began but has not ended has a time and no check yet.
    while (!record.frameTimes.empty()) {
        std::int64_t timed = 0;
        for (const PlayRecord::FrameTimes& run : record.frameTimes) timed += run.count;
        if (timed <= record.Frames()) break;
        // Takes one frame at a time off the end: 11 timed frames against 10 checks shorten the
        // last run by one, and a run that reaches 0 goes.
        if (--record.frameTimes.back().count == 0) record.frameTimes.pop_back();
    }
    return record;
}

void Recorder::Save(const std::string& path) const {
    const std::string text = WritePlayRecord(Record());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the test, so that a failure to flush the last bytes is noticed too.
    file.close();
    if (!file) throw std::runtime_error("Cannot write the recorded play to " + path);
}

} // namespace replay
