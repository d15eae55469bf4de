/*
 * Each run method repeats the same step, asking before each one whether the app wants to quit,
 * until its count or condition is met.
 */
#include "engine/backends/HeadlessBackend.h"

#include <cmath>

namespace engine {

void HeadlessBackend::Step() {
    if (platform_) platform_->NewFrame();
    app_.Frame(frameTimes_ ? frameTimes_(frameTime_) : frameTime_);
    if (platform_) platform_->Present();
}

int HeadlessBackend::RunFrames(int count) {
    int run = 0;
    while (run < count && !app_.QuitRequested()) {
        Step();
        ++run;
    }
    return run;
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !app_.QuitRequested(); ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

// The 1e-9 absorbs rounding in the division, so a quotient a hair over 30 gives 30 frames, not 31;
// 30.6 still rounds up to 31.
int HeadlessBackend::RunSeconds(double seconds) {
    return RunFrames(static_cast<int>(std::ceil(seconds / frameTime_ - 1e-9)));
}

} // namespace engine
