#pragma once
// Window backend: a resizable, high-DPI aware SDL2 window with an OpenGL ES 3.0 context that drives
// the app's frames in real time, honouring its frame-rate target and vertical-sync settings. The
// mouse and real touch events become the app's touches; the frames per second go to the log every
// few seconds. The app's sound plays through SDL's audio device, or is silent when there is none.
// WindowBackendCommon.cpp holds what both kinds share. In the browser (WebWindowBackend.cpp) the window is the page's canvas and Run hands the frames to
// the browser, one per animation frame; it does not return, and what its caller holds stays alive.

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Color.h"

namespace engine {

class App;

class WindowBackend {
public:
    explicit WindowBackend(App& app);
    // Must run before the app is destroyed.
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens the window (portrait 9:16 by default). Returns false when there is no display or no GL;
    // Error() then says why.
    bool Open(const std::string& title, int width = 540, int height = 960);
    const std::string& Error() const { return error_; }

    // Runs frames until the window is closed or the app quits.
    void Run();
    // One frame: events, the app's frame, present. Returns false once the app should stop.
    bool RunFrame();

    // The colour the screen shows where no camera draws.
    void SetClearColor(const Color& color);
    // Writes the next frame to a PNG once it is drawn; a failure is logged.
    void CaptureScreenshot(const std::string& path);
    // Where each frame's time comes from: by default the time since the last frame, as measured. A
    // source is handed that measured time and returns the time the app's frame runs with (a replay
    // gives the times it recorded); an empty function measures again.
    void SetFrameTimes(std::function<double(double measured)> source) { frameTimes_ = std::move(source); }
    // Seconds between two frames-per-second lines in the log; 0 turns them off.
    void SetFrameRateReportInterval(double seconds) { reportInterval_ = seconds; }

private:
    struct Device;
    // Waits until the next frame is due under the frame-rate target.
    void Pace();
    // Counts a frame, and logs the frames per second once reportInterval_ has passed since the last line.
    void Report(double frameSeconds, double workSeconds);
    // Plays the app's sound through SDL's audio device; without one the game goes on silent, with a warning.
    void StartSound();

    App& app_;
    std::unique_ptr<Device> device_;
    std::string error_;
    std::function<double(double)> frameTimes_;
    double reportInterval_ = 5.0;
    // Since the last frames-per-second line.
    int reportFrames_ = 0;
    double reportElapsed_ = 0.0;
    double reportWork_ = 0.0;
};

} // namespace engine
