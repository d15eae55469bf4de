// Plays recorded and played back, and the defined start of a level they rest on: a level plays out
// the same, frame for frame, whether it is the first of a run, a retry or the next after a win; a
// bot's play recorded from the game's first frame replays in a fresh game with the runner's pose and
// the tilt bit for bit the same in every frame, and the same outcome; a damaged, cut, edited or
// foreign file is refused with a message saying which and why.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/AssetFiles.h"
#include "game/bot/PlayLevel.h"
#include "game/replay/BuildIdentity.h"
#include "game/replay/FrameCheck.h"
#include "game/replay/PlayRecord.h"
#include "game/replay/Recorder.h"
#include "game/replay/Replayer.h"
#include "quorvel/core/events/EventRunner.h"
#include "support/GameHarness.h"

namespace {

using Values = replay::FrameCheck::Values;

// The frame's values as bits, so that -0 and 0, or two NaNs, are told apart as a replay tells them.
bool SameBits(const Values& a, const Values& b) { return std::memcmp(a.data(), b.data(), sizeof(Values)) == 0; }

// Runs frames until the LevelLoaded raise number `count` came, and one frame more, as the bot's
// plays begin.
void UntilLoaded(testing_support::GameHarness& game, int count) {
    for (int frame = 0; frame < 600 && game.events->Count("LevelLoaded") < count; ++frame) game.RunFrames(1);
    ASSERT_EQ(game.events->Count("LevelLoaded"), count) << "the level never came in";
    game.RunFrames(1);
}

int Starts(const testing_support::GameHarness& game) {
    int starts = 0;
    for (const auto& entry : game.events->entries) starts += entry.text.rfind("LevelStart(", 0) == 0;
    return starts;
}

// A play of the level loaded now, to its outcome: every frame's values from the frame it started in.
std::vector<Values> PlayNoting(testing_support::GameHarness& game, bot::Player& player, bot::RunResult* result = nullptr) {
    replay::FrameCheck check;
    std::vector<Values> frames;
    bot::PlayLimits limits;
    limits.afterWin = 0.0f;
    const int before = Starts(game);
    const bot::RunResult played = bot::PlayLevel(player, [&] {
        game.RunFrames(1);
        if (Starts(game) > before) frames.push_back(check.Take());
    }, limits);
    if (result) *result = played;
    return frames;
}

// Where two plays first differ, as a message; empty when they are alike in every frame.
std::string FirstDifference(const std::vector<Values>& a, const std::vector<Values>& b) {
    for (std::size_t frame = 0; frame < std::min(a.size(), b.size()); ++frame)
        if (!SameBits(a[frame], b[frame])) {
            std::string why = "the plays differ from frame " + std::to_string(frame + 1) + ":";
            for (std::size_t i = 0; i < a[frame].size(); ++i)
                if (a[frame][i] != b[frame][i]) why += " [" + std::to_string(i) + "] " + std::to_string(a[frame][i]) + " vs " + std::to_string(b[frame][i]);
            return why;
        }
    if (a.size() != b.size()) return "one play lasts " + std::to_string(a.size()) + " frames, the other " + std::to_string(b.size());
    return "";
}

// Level 3 as the bot plays it from its first press: in a game started on it, after winning level 2, and
// after losing it once (then the iris that opens on it holds the first press back a while).
TEST(LevelStart, ALevelPlaysTheSameFreshAfterAnotherLevelAndAfterARetry) {
    std::vector<Values> fresh;
    {
        testing_support::GameHarness game;
        engine::Prefs::SetInt("Level", 2);
        game.Boot();
        UntilLoaded(game, 1);
        const auto player = bot::MakeBot();
        fresh = PlayNoting(game, *player);
        ASSERT_GT(fresh.size(), 600u);
    }
    {
        testing_support::GameHarness game;
        engine::Prefs::SetInt("Level", 1);
        game.Boot();
        UntilLoaded(game, 1);
        const auto first = bot::MakeBot();
        bot::RunResult won;
        PlayNoting(game, *first, &won);
        ASSERT_EQ(won.outcome, bot::Outcome::Won);
        game.RunSeconds(1.5);  // the win panel comes in, as a player would wait for it
        Quorvel::Managers::Events::EventRunner::LoadSceneStart(true);
        UntilLoaded(game, 2);
        const auto next = bot::MakeBot();
        EXPECT_EQ(FirstDifference(fresh, PlayNoting(game, *next)), "") << "level 3 after a win of level 2";
    }
    {
        testing_support::GameHarness game;
        engine::Prefs::SetInt("Level", 2);
        game.Boot();
        UntilLoaded(game, 1);
        const auto held = bot::MakeHeldFinger(1);
        bot::RunResult lost;
        PlayNoting(game, *held, &lost);
        ASSERT_EQ(lost.outcome, bot::Outcome::Lost);
        game.RunSeconds(2.3);  // an odd wait: the physics steps' phase is not what it was at the first start
        Quorvel::Managers::Events::EventRunner::LoadSceneStart(false);
        UntilLoaded(game, 2);
        const auto retry = bot::MakeBot();
        EXPECT_EQ(FirstDifference(fresh, PlayNoting(game, *retry)), "") << "level 3 retried after a loss";
    }
}

} // namespace

namespace {

// A recorded play of the bot's from the game's first frame, and what the runner's pose and the tilt
// were in every frame of it.
struct Recorded {
    std::string text;
    std::vector<Values> frames;
    bot::RunResult result;
};

Recorded RecordTheBot(int level) {
    Recorded recorded;
    testing_support::GameHarness game;
    engine::Prefs::SetInt("Level", level);
    replay::Recorder recorder(game.app);
    const auto note = [&] { recorded.frames.push_back(recorder.LastValues()); };
    game.Boot();
    note();
    for (int frame = 0; frame < 600 && game.events->Count("LevelLoaded") == 0; ++frame) {
        game.RunFrames(1);
        note();
    }
    game.RunFrames(1);
    note();
    const auto player = bot::MakeBot();
    bot::PlayLimits limits;
    limits.afterWin = 1.0f;
    recorded.result = bot::PlayLevel(*player, [&] {
        game.RunFrames(1);
        note();
    }, limits);
    recorded.text = replay::WritePlayRecord(recorder.Record());
    return recorded;
}

TEST(Replay, ABotsRecordedPlayReplaysInAFreshGameBitForBitInEveryFrameWithTheSameOutcome) {
    const Recorded recorded = RecordTheBot(0);
    ASSERT_EQ(recorded.result.outcome, bot::Outcome::Won);
    const replay::PlayRecord record = replay::ReadPlayRecord(recorded.text, "bot.replay");
    ASSERT_EQ(record.Frames(), static_cast<std::int64_t>(recorded.frames.size()));
    EXPECT_FALSE(record.events.empty());
    ASSERT_EQ(record.levels.size(), 1u);
    EXPECT_EQ(record.levels[0].scene, "scenes/levels/Level1.scene");
    ASSERT_EQ(record.outcomes.size(), 1u);
    EXPECT_TRUE(record.outcomes[0].won);
    EXPECT_NO_THROW(replay::CheckPlayable(record, "bot.replay"));

    testing_support::GameHarness game;
    replay::Replayer replayer(game.app, record);
    game.backend.SetFrameTimes([&replayer](double) { return replayer.NextFrameTime(); });
    std::vector<Values> frames;
    replay::FrameCheck check;
    game.Boot();
    frames.push_back(check.Take());
    while (!replayer.Done()) {
        game.RunFrames(1);
        frames.push_back(check.Take());
    }
    EXPECT_EQ(FirstDifference(recorded.frames, frames), "");
    const replay::Replayer::Report report = replayer.Compare();
    EXPECT_TRUE(report.same) << report.text;
    EXPECT_EQ(report.frames, record.Frames());
    EXPECT_EQ(game.events->Count("LevelSuccess"), 1);
}

// A small recording made by hand, as this build would write it.
replay::PlayRecord Small() {
    replay::PlayRecord record;
    record.build = BuildIdentity();
    record.assets = replay::AssetsDigest();
    record.screens = {{1, 1080, 1920, engine::Rect{0, 0, 1080, 1920}}};
    for (int frame = 0; frame < 3; ++frame) record.AddFrameTime(1.0 / 60.0);
    record.events = {{2, engine::InputEvent::Kind::FingerDown, 1, 0, engine::Key::Unknown, {540, 900}, ""}};
    record.checks = {0, 0, 0x12345678u};
    return record;
}

struct Refusal {
    const char* what;
    std::string (*make)();
    bool checkedAtReplay;  // read fine, refused when it is to play
    const char* says;
};

// Every way a file can be unfit to replay, each refused with a message naming the file and saying why.
TEST(Replay, ADamagedCutEditedOrForeignFileIsRefusedSayingWhichAndWhy) {
    const Refusal refusals[] = {
        {"cut short", [] { const std::string text = replay::WritePlayRecord(Small()); return text.substr(0, text.size() / 2); },
         false, "play.json: not a whole recorded play, it is cut short or damaged: line"},
        {"a value changed by hand",
         [] {
             std::string text = replay::WritePlayRecord(Small());
             text.replace(text.find("540.0"), 5, "541.0");
             return text;
         },
         false, "play.json: its contents do not match its digest: it was damaged or edited by hand"},
        {"not a recording at all", [] { return std::string("\x89PNG\r\n"); }, false, "play.json: not a whole recorded play"},
        {"from another build",
         [] {
             replay::PlayRecord record = Small();
             record.build = "0123456789ab GNU 1.0 Elsewhere";
             return replay::WritePlayRecord(record);
         },
         true, "play.json: recorded by another build (0123456789ab GNU 1.0 Elsewhere; this is "},
        {"with other assets",
         [] {
             replay::PlayRecord record = Small();
             record.assets = "00000000deadbeef";
             return replay::WritePlayRecord(record);
         },
         true, "play.json: recorded with other assets (digest 00000000deadbeef; these are "},
        {"an event past the last frame",
         [] {
             replay::PlayRecord record = Small();
             record.events[0].frame = 9;
             return replay::WritePlayRecord(record);
         },
         false, "play.json: events[0][0]: expected a whole number from 1 to 3, got an integer 9"},
        {"frames out of order",
         [] {
             replay::PlayRecord record = Small();
             record.events.push_back(record.events[0]);
             record.events[1].frame = 1;
             return replay::WritePlayRecord(record);
         },
         false, "play.json: events[1][0]: frame 1 comes after frame 2"},
        {"a frame time that is not a time",
         [] {
             replay::PlayRecord record = Small();
             record.frameTimes[0].seconds = -1.0;
             return replay::WritePlayRecord(record);
         },
         false, "play.json: frameTimes[0][1]: expected a number from 0 to 1e+06, got a number -1.0"},
        {"times for fewer frames than checks",
         [] {
             replay::PlayRecord record = Small();
             record.frameTimes[0].count = 2;
             return replay::WritePlayRecord(record);
         },
         false, "play.json: frameTimes: times for 2 frames, checks for 3"},
    };
    for (const Refusal& refusal : refusals) {
        const std::string text = refusal.make();
        try {
            const replay::PlayRecord record = replay::ReadPlayRecord(text, "play.json");
            ASSERT_TRUE(refusal.checkedAtReplay) << refusal.what << ": read without complaint";
            replay::CheckPlayable(record, "play.json");
            ADD_FAILURE() << refusal.what << ": accepted for replay";
        } catch (const engine::LoadError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(refusal.says, 0), 0u) << refusal.what << ": " << error.what();
        }
    }
    // And the file as written reads back as it was.
    const replay::PlayRecord again = replay::ReadPlayRecord(replay::WritePlayRecord(Small()), "play.json");
    EXPECT_EQ(replay::WritePlayRecord(again), replay::WritePlayRecord(Small()));
    EXPECT_NO_THROW(replay::CheckPlayable(again, "play.json"));
}

} // namespace
