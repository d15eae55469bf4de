/*
 * Steps the app by a fixed frame time without a window, ending early once quit is requested.
 */
#include "engine/runtime/backends/HeadlessBackend.h"

#include <cmath>

namespace engine {

int HeadlessBackend::RunFrames(int count) {
    int run = 0;
    while (run < count && !app_.QuitRequested()) {
        app_.Frame(frameTime_);
        ++run;
    }
    return run;
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !app_.QuitRequested(); ++i) {
        app_.Frame(frameTime_);
        if (done()) return true;
    }
    return false;
}

int HeadlessBackend::RunSeconds(double seconds) {
    // The small margin absorbs rounding: a quotient of 3.0000000001 runs 3 frames, not 4.
    return RunFrames(static_cast<int>(std::ceil(seconds / frameTime_ - 1e-9)));
}

} // namespace engine
