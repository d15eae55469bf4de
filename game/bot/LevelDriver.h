#pragma once
// LevelDriver: a player at the controls of a running app, frame by frame as the app's own loop runs
// it (a window, offscreen or headless): once a level has loaded, the player steps in each frame's
// input step, before the touches are read, and its finger is fed to the touch input like any other.
// When the play is over (and, after a win, its coins have landed) the driver asks the app to quit.
//
//     bot::LevelDriver driver(app, bot::MakeBot());
//     ... the backend runs the app until it quits ...
//     fmt::print("{}\n", bot::Describe(driver.Result()));

#include <memory>
#include <optional>

#include "engine/core/Handle.h"
#include "game/bot/PlayLevel.h"

namespace engine {
class App;
}

namespace bot {

class LevelDriver {
public:
    LevelDriver(engine::App& app, std::unique_ptr<Player> player, const PlayLimits& limits = {});
    ~LevelDriver();
    LevelDriver(const LevelDriver&) = delete;
    LevelDriver& operator=(const LevelDriver&) = delete;

    // Whether the play is over, and what it got (complete once over).
    bool Over() const { return over_; }
    bool Playing() const { return watch_.has_value(); }
    const RunResult& Result() const;
    const Player& GetPlayer() const { return *player_; }

private:
    void Step();
    void AfterFrame();

    engine::App& app_;
    std::unique_ptr<Player> player_;
    PlayLimits limits_;
    Finger finger_;
    bool listening_ = false;
    bool loaded_ = false;
    std::optional<LevelView> view_;
    std::optional<PlayWatch> watch_;
    RunResult empty_;
    bool ended_ = false;  // the play itself
    bool over_ = false;   // and what comes after it
    float after_ = 0.0f;
    engine::ScopedConnection step_, end_;
};

} // namespace bot
