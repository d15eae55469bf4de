#pragma once
// Haptics: the device's vibration motor, as game code asks for it. A backend whose device has one
// (a phone's browser) installs it with SetMotor; elsewhere requests are counted and go no further,
// so a desktop or headless run shows what was asked.
//
//     engine::Haptics::Current().Vibrate(0.3f);

#include <functional>

#include "engine/runtime/App.h"

namespace engine {

class Haptics final : public AppSubsystem {
public:
    explicit Haptics(App&) {}

    // The running app's haptics, made on first use; throws std::logic_error when no app runs.
    static Haptics& Current();

    // Asks for a buzz of `seconds` (at most 5, at least none); the motor, if any, runs it.
    void Vibrate(float seconds);
    // Runs each request from now on; an empty function takes the motor away.
    void SetMotor(std::function<void(float seconds)> motor) { motor_ = std::move(motor); }

    int Requests() const { return requests_; }
    float LastSeconds() const { return lastSeconds_; }

private:
    std::function<void(float)> motor_;
    int requests_ = 0;
    float lastSeconds_ = 0.0f;
};

} // namespace engine
