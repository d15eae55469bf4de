#pragma once
// Plays one level with a reference player and reports what happened, and the headless game the
// players play in: the manager scene as the game starts it, with its preferences in a folder of
// their own.
//
//     bot::HeadlessGame game(folder);
//     game.Boot(2);                                   // level 3, waiting for the first press
//     auto player = bot::MakeRandomSwipes(7);
//     bot::RunResult result = bot::PlayLevel(*player, [&] { game.RunFrames(1); });

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/bot/Players.h"

namespace engine {
class App;
class HeadlessBackend;
class PathComponent;
} // namespace engine

namespace bot {

enum class Outcome { Won, Lost, Stalled, OutOfTime };
const char* OutcomeName(Outcome outcome);

struct RunResult {
    Outcome outcome = Outcome::OutOfTime;
    // Game seconds from the first frame played to the outcome.
    float seconds = 0.0f;
    // The tilt that came nearest the fail bound, either way (its size).
    float peakTilt = 0.0f;
    // The longest the runner stood still with the finger down, before the outcome.
    float longestStand = 0.0f;
    // How far along the whole road the runner had come at the end.
    float distance = 0.0f;
    // The most items each pan held at once, and how many each caught in all.
    int mostCaught[2] = {0, 0};
    int caught[2] = {0, 0};
    // What the level paid: items delivered to the boat, of how many, the coins they earned and the stars.
    int delivered = 0;
    int items = 0;
    int coins = 0;
    int stars = 0;
    // With PlayLimits::trace, one line per change of what the pans hold and per outcome.
    std::vector<std::string> trace;
};

struct PlayLimits {
    float seconds = 120.0f;
    // A runner that stands this long with the finger down, the level neither won nor lost, is stuck.
    float stallSeconds = 3.0f;
    // After a win, how long to go on running, so that the coins on their way reach the counter.
    float afterWin = 4.0f;
    bool trace = false;
};

// Follows the play of the level loaded now, frame by frame, and keeps what a RunResult reports.
class PlayWatch {
public:
    PlayWatch(const LevelView& view, const PlayLimits& limits);
    // Before each frame: until the level runs, the finger presses in the middle of the screen and holds
    // still, and a press that has not started it within a few frames (something covers the screen, as
    // the iris does while it opens after a retry) is lifted and made again, as a person taps again.
    // Returns whether the level runs, so that the player steps.
    bool BeforeStep(Finger& finger);
    // After each frame the player's finger played in; true once the play is over: won or lost, the
    // runner stuck, or time up.
    bool AfterFrame(const Finger& finger);
    // What the level paid, read once the play is over (after a win, once its coins have landed).
    void ReadRewards();
    const RunResult& Result() const { return result_; }

private:
    void Note(const std::string& what);

    const LevelView& view_;
    PlayLimits limits_;
    RunResult result_;
    float standing_ = 0.0f;
    engine::Vector3 last_;
    int held_[2] = {0, 0};
    // The road run on stretches already left behind, for the distance along the whole road.
    float behind_ = 0.0f;
    const engine::PathComponent* stretch_ = nullptr;
    float lastAlong_ = 0.0f;
    bool started_ = false;
    int pressWaiting_ = 0;
};

// Plays the level loaded now until it is won or lost, the runner is stuck or time is up (and, after a
// win, a little longer for its coins to land). `runFrame` runs one frame; the player steps before
// each. The finger is lifted at the end.
RunResult PlayLevel(Player& player, const std::function<void()>& runFrame, const PlayLimits& limits = {});

// One line for a result: "won in 41.2 s, closest tilt 6.3 from the bound (35.7), pans caught 5 | 4, 14 of 22
// items delivered, 70 coins, 2 stars".
std::string Describe(const RunResult& result);

// The game as a phone starts it, headless: "ManagerScene" alone, its services, and the stored level.
// Preferences and analytics go to `folder`, which must exist. Types are registered on construction.
class HeadlessGame {
public:
    explicit HeadlessGame(const std::filesystem::path& folder);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Stores `level` as the level reached and starts the game; returns once the level has loaded
    // (it then waits for the first press). Throws std::runtime_error when it never loads.
    void Boot(int level);
    // Boots on the level scene at `scenePath` alone, whatever the shipped list of levels holds (the
    // scene must be in the build list): how a level being authored is played.
    void BootScene(const std::string& scenePath);
    void RunFrames(int count);

private:
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

} // namespace bot
