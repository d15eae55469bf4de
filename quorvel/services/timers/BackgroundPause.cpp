/*
 * Turns background notices into one hold and one release of the time scale, each followed by its
 * event.
 */
#include "quorvel/services/timers/BackgroundPause.h"

#include "engine/runtime/App.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/timers/TimeManager.h"

namespace Quorvel::Managers {

BackgroundPause::BackgroundPause(engine::App& app, std::function<Events::EventManager*()> bus)
    : bus_(std::move(bus)), connection_(app.AddBackgroundListener([this](bool inBackground) { Changed(inBackground); })) {}

void BackgroundPause::Changed(bool inBackground) {
    if (inBackground == holding_) return;
    if (inBackground) {
        // Must be read before SetTime(0.0f) kills the tween: a scale caught at 0.4 on its way to 1
        // later resumes toward 1.
        const float heading = TimeManager::Target();
        // holding_ stays false here, so the foreground notice returns at the first check.
        if (heading <= 0.0f) return;
        resumeScale_ = heading;
        holding_ = true;
        TimeManager::SetTime(0.0f);
    } else {
        holding_ = false;
        TimeManager::SetTime(resumeScale_, 0.3f, engine::Ease::OutCirc);
    }
    if (Events::EventManager* events = bus_()) events->InvokeEvent(inBackground ? EventTypes::OnPause : EventTypes::OnResume);
}

} // namespace Quorvel::Managers
