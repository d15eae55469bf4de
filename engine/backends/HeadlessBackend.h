#pragma once
// Headless backend: drives an app with a fixed simulated frame time and no display, GL or audio.
// Deterministic: the same frames give the same results, so tests and tools run on it. Given a
// platform, each frame goes through it (its events before, present after), as the offscreen
// backend's frames do.

#include <functional>

#include "engine/backends/Platform.h"
#include "engine/runtime/App.h"

namespace engine {

class HeadlessBackend {
public:
    explicit HeadlessBackend(App& app, double frameTime = 1.0 / 60.0, Platform* platform = nullptr)
        : app_(app), frameTime_(frameTime), platform_(platform) {}

    double FrameTime() const { return frameTime_; }
    void SetFrameTime(double seconds) { frameTime_ = seconds; }
    // Where each frame's time comes from: a source is handed the fixed frame time and returns the
    // time the app's frame runs with (a replay gives the times it recorded); empty: the fixed time.
    void SetFrameTimes(std::function<double(double fixed)> source) { frameTimes_ = std::move(source); }

    // Runs `count` frames, stopping early when the app asks to quit. Returns the frames run.
    int RunFrames(int count);
    // Runs frames until `done` returns true (checked after each frame) or `maxFrames` have run.
    // Returns true when `done` was met.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Runs as many frames as make up `seconds` of real time.
    int RunSeconds(double seconds);

private:
    void Step();

    App& app_;
    double frameTime_;
    Platform* platform_;
    std::function<double(double)> frameTimes_;
};

} // namespace engine
