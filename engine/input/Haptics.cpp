#include "engine/input/Haptics.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kLongestBuzz = 5.0f;

} // namespace

Haptics& Haptics::Current() { return App::Current().Subsystem<Haptics>(); }

void Haptics::Vibrate(float seconds) {
    // Negated so that NaN asks for nothing.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    seconds = std::min(seconds, kLongestBuzz);
    ++requests_;
    lastSeconds_ = seconds;
    if (motor_) motor_(seconds);
}

} // namespace engine
