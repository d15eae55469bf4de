#pragma once
// BackgroundPause: holds the game still while the app is in the background (a phone's home screen, a
// browser tab out of sight), as the settings panel pauses it: the time scale drops to 0 at once, since
// a hidden page draws no frames to tween it in, and OnPause is raised. Back in the foreground the
// scale eases over 0.3 s of real time to where it was heading and OnResume is raised. A game that
// is paused already (the settings panel is open) is left as it is, and stays paused on return.

#include <functional>

#include "engine/core/Handle.h"

namespace engine {
class App;
}

namespace Quorvel::Managers {

namespace Events {
class EventManager;
}

class BackgroundPause {
public:
    // Listens to `app` going to the background and back for as long as it lives; raises on the bus
    // `bus` returns at that moment (none: the scale alone changes).
    BackgroundPause(engine::App& app, std::function<Events::EventManager*()> bus);

    // True while the game is held by a stay in the background.
    bool Holding() const { return holding_; }

private:
    void Changed(bool inBackground);

    std::function<Events::EventManager*()> bus_;
    float resumeScale_ = 1.0f;
    bool holding_ = false;
    engine::ScopedConnection connection_;
};

} // namespace Quorvel::Managers
