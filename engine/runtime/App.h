#pragma once
// App: one running game. It owns the world, the clock and the scheduler, and advances exactly one
// frame per Frame() call; the loop that calls it belongs to a backend (window, offscreen, headless),
// so a browser can drive frames from its animation callback and a test can step frame by frame.
//
// One frame: time; scene loads; input; fixed steps (fixed updates, then physics); Start calls, then
// updates; routines, delayed calls, the continuation queue; tweens and timers; late updates; render;
// deferred destruction. Subsystems plug into the steps with AddHook.
//
// A paused app draws and does nothing else: its frames run only the Render and EndOfFrame steps,
// time stands still and input waits for the game to go on. StepFrame lets one whole frame through.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

enum class FramePhase { SceneLoads, Input, FixedStep, Tweens, Render, EndOfFrame };

// The steps of a frame as the app times them.
enum class FrameStep {
    Time, SceneLoads, Input, FixedSteps, Updates, Routines, Tweens, LateUpdates, Render, Destruction, EndOfFrame, Count
};
inline constexpr std::size_t kFrameStepCount = static_cast<std::size_t>(FrameStep::Count);
// "fixed steps", "late updates", ...
const char* FrameStepName(FrameStep step);

// A system that lives as long as its app (tweens, timers, physics, ...), made on first use by
// App::Subsystem<T>(), which passes the app to T's constructor. Subsystems are destroyed after
// shutdown, newest first, while the world still exists.
class AppSubsystem {
public:
    virtual ~AppSubsystem() = default;
};

class App {
public:
    App();
    // Shuts down first if Shutdown was not called.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running app; throws std::logic_error when there is none.
    static App& Current();
    static App* TryCurrent();

    World& GetWorld() { return world_; }
    Clock& GetClock() { return clock_; }
    Scheduler& GetScheduler() { return scheduler_; }

    // The app's one T, made on first use.
    template <class T>
    T& Subsystem();
    // The app's T when one was made, else none: for code that must not start a subsystem by asking.
    template <class T>
    T* FindSubsystem() const;
    // FindSubsystem on the running app; none when no app runs.
    template <class T>
    static T* FindRunning() {
        const App* app = TryCurrent();
        return app ? app->FindSubsystem<T>() : nullptr;
    }

    // Advances one frame that lasted `unscaledDelta` seconds of real time.
    void Frame(double unscaledDelta);

    // Adds `step` to a phase of every frame from the next phase on; steps of a phase run in ascending
    // `order`, then in the order added. The step is removed when the connection goes. A step added
    // while its phase runs waits for the next frame's; one removed while its phase runs does not run.
    [[nodiscard]] ScopedConnection AddHook(FramePhase phase, std::function<void()> step, int order = 0);

    // Pauses or resumes the game (see above).
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    // While paused, runs the next frame whole, as one frame of 1 / target frame rate seconds (1/60
    // without a target), and pauses again after it.
    void StepFrame() { stepRequested_ = true; }
    // Seconds of real time the last whole frame spent in each step.
    double StepSeconds(FrameStep step) const { return stepSeconds_[static_cast<std::size_t>(step)]; }

    // Asks the backend's loop to stop after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // OnApplicationQuit to every component, then every scene is destroyed and the preferences reach
    // the device's storage. Runs once.
    void Shutdown();
    // The backend calls these when the app goes to the background (a phone's home screen, a minimised
    // window, a browser tab out of sight), where the system may end it unseen, and when it is back.
    // Going there tells the background listeners, then makes the preferences reach the device's
    // storage, so what a listener stores is kept too. Each change reaches the listeners once: a
    // second call the same way only syncs again (background) or does nothing (foreground).
    void EnterBackground();
    void EnterForeground();
    bool InBackground() const { return inBackground_; }
    // Calls `listener` with true when the app goes to the background and false when it is back, in the
    // order added, until the connection goes. A listener that throws is logged; the others still run.
    [[nodiscard]] ScopedConnection AddBackgroundListener(std::function<void(bool inBackground)> listener);

    // Application settings, honoured by the window backend.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int VSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int count) { vSyncCount_ = count; }

    // Screen size and safe area in pixels (origin lower-left), set by the backend.
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    Rect SafeArea() const { return safeArea_; }
    void SetScreen(int width, int height);
    void SetScreen(int width, int height, Rect safeArea);

    // Editing mode: only component types marked RunsWhileEdited get notifications.
    bool IsEditing() const { return world_.IsEditing(); }
    void SetEditing(bool editing) { world_.SetEditing(editing); }

private:
    struct Hook {
        FramePhase phase;
        int order;
        std::shared_ptr<const std::function<void()>> step;
    };
    using HookHandle = Handle<Hook>;
    void RunHooks(FramePhase phase);
    void RemoveHook(HookHandle handle);
    void TellBackgroundListeners();

    World world_;
    Clock clock_;
    Scheduler scheduler_;
    HandleTable<Hook> hooks_;
    std::vector<HookHandle> hookOrder_;  // by phase, then order, then as added
    std::vector<std::pair<HookHandle, std::shared_ptr<const std::function<void()>>>> running_;  // reused
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);  // connections disconnect only while it lives
    struct BackgroundListener {
        std::uint64_t id;
        std::shared_ptr<const std::function<void(bool)>> call;
    };
    std::vector<BackgroundListener> backgroundListeners_;  // in the order added
    std::uint64_t lastBackgroundListener_ = 0;
    bool inBackground_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool paused_ = false;
    bool stepRequested_ = false;
    std::array<double, kFrameStepCount> stepSeconds_{};
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    Rect safeArea_{0, 0, 1080, 1920};
    App* previous_ = nullptr;
    Clock* previousClock_ = nullptr;
    std::vector<std::pair<const void*, std::unique_ptr<AppSubsystem>>> subsystems_;
};

namespace detail {
template <class T>
const void* SubsystemKey() {
    static const char key = 0;  // one address per subsystem type
    return &key;
}
} // namespace detail

template <class T>
T* App::FindSubsystem() const {
    for (const auto& [type, subsystem] : subsystems_)
        if (type == detail::SubsystemKey<T>()) return static_cast<T*>(subsystem.get());
    return nullptr;
}

template <class T>
T& App::Subsystem() {
    if (T* found = FindSubsystem<T>()) return *found;
    const void* key = detail::SubsystemKey<T>();
    auto made = std::make_unique<T>(*this);
    T& subsystem = *made;
    subsystems_.emplace_back(key, std::move(made));
    return subsystem;
}

// Static shortcuts to the running app's settings, as game code reads them.
class Application {
public:
    static void SetTargetFrameRate(int framesPerSecond) { App::Current().SetTargetFrameRate(framesPerSecond); }
    static int TargetFrameRate() { return App::Current().TargetFrameRate(); }
    static void SetVSyncCount(int count) { App::Current().SetVSyncCount(count); }
    static int VSyncCount() { return App::Current().VSyncCount(); }
    static void Quit() { App::Current().Quit(); }
    static bool IsEditing() { return App::Current().IsEditing(); }
};

class Screen {
public:
    static int Width() { return App::Current().ScreenWidth(); }
    static int Height() { return App::Current().ScreenHeight(); }
    static Rect SafeArea() { return App::Current().SafeArea(); }
};

} // namespace engine
