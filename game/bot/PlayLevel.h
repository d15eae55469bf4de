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
    // The most items each pan held at once.
    int mostCaught[2] = {0, 0};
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

// Plays the level loaded now until it is won or lost, the runner is stuck or time is up (and, after a
// win, a little longer for its coins to land). `runFrame` runs one frame of 1/60 s; the player steps
// before each. The finger is lifted at the end.
RunResult PlayLevel(Player& player, const std::function<void()>& runFrame, const PlayLimits& limits = {});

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
    void RunFrames(int count);

private:
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

} // namespace bot
