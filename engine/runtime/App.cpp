/*
 * Drives a game frame by frame: elapsed real time moves the clock on, then the world, the
 * scheduler and the hooked steps run in one fixed order. Hooks are sorted as they are added, and
 * RunHooks picks out one phase's share when Frame reaches it. Constructing an app makes it and its
 * clock current, and destroying it puts the earlier pair back, so nested apps should end in
 * reverse order.
 */
#include "engine/runtime/App.h"

#include "engine/core/Asset.h"
#include "engine/Modules.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace engine {
namespace {
App* currentApp = nullptr;
} // namespace

// The previous app and clock are read before this app takes their place. With no app running,
// Time::Current() gives its idle clock, so previousClock_ is never null.
App::App() : scheduler_(world_, clock_), previous_(currentApp), previousClock_(&Time::Current()) {
    RegisterEngineModules();
    currentApp = this;
    Time::Use(&clock_);
}

App::~App() {
    Shutdown();
    // Routines and delayed calls go before the objects they belong to.
    world_.Clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
    Asset::FreeAll();  // an app's assets end with its run
    if (currentApp == this) currentApp = previous_;
    Time::Use(previousClock_);
}

App& App::Current() {
    if (!currentApp) throw std::logic_error("No app is running");
    return *currentApp;
}

App* App::TryCurrent() { return currentApp; }

// upper_bound puts a new step behind those of equal phase and order: with orders 0, 0, 5 present,
// another 0 goes third. The comparison uses each handle unchecked, which holds because RemoveHook
// drops a handle from hooks_ and hookOrder_ together.
ScopedConnection App::AddHook(FramePhase phase, std::function<void()> step, int order) {
    const HookHandle handle = hooks_.Add({phase, order, std::make_shared<const std::function<void()>>(std::move(step))});
    auto at = std::upper_bound(hookOrder_.begin(), hookOrder_.end(), handle, [this](HookHandle a, HookHandle b) {
        const Hook& x = *hooks_.Get(a);
        const Hook& y = *hooks_.Get(b);
        return x.phase != y.phase ? x.phase < y.phase : x.order < y.order;
    });
    hookOrder_.insert(at, handle);
    return ScopedConnection(lifetime_, [this, handle] { RemoveHook(handle); });
}

void App::RemoveHook(HookHandle handle) {
    if (hooks_.Remove(handle)) std::erase(hookOrder_, handle);
}

void App::RunHooks(FramePhase phase) {
    // The steps of this phase as it begins, in a kept buffer of shared handles, so a frame copies no
    // callables and allocates nothing; each is checked again before it runs, as a step may remove one
    // whose owner is going.
    running_.clear();
    for (HookHandle handle : hookOrder_)
        if (const Hook* hook = hooks_.Get(handle); hook->phase == phase) running_.emplace_back(handle, hook->step);
    for (const auto& [handle, step] : running_)
        if (hooks_.Contains(handle)) Guarded("Frame step", nullptr, *step);
    running_.clear();
}

const char* FrameStepName(FrameStep step) {
    // In FrameStep's order, since the enum value is the index. Count, or a value outside the enum,
    // gives an empty string.
    static constexpr std::array<const char*, kFrameStepCount> names = {
        "time", "scene loads", "input", "fixed steps", "updates", "routines",
        "tweens", "late updates", "render", "destruction", "end of frame"};
    const auto index = static_cast<std::size_t>(step);
    return index < names.size() ? names[index] : "";
}

void App::Frame(double unscaledDelta) {
    using Steady = std::chrono::steady_clock;
    Steady::time_point mark = Steady::now();
    // This frame's times, handed over when it ends, so a step that reads them sees a whole frame's.
    std::array<double, kFrameStepCount> seconds{};
    // Charges the time since the last mark to this step and moves the mark, so neighbouring steps
    // leave no gap. It assigns rather than adds, so call it once per step in a frame.
    auto done = [&](FrameStep step) {
        const Steady::time_point now = Steady::now();
        seconds[static_cast<std::size_t>(step)] = std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    if (paused_ && !stepRequested_) {
        clock_.BeginPausedFrame(unscaledDelta);
        done(FrameStep::Time);
        RunHooks(FramePhase::Render);
        done(FrameStep::Render);
        RunHooks(FramePhase::EndOfFrame);
        done(FrameStep::EndOfFrame);
        stepSeconds_ = seconds;
        return;
    }
    // Replaces the measured time, so the step does not depend on how long the pause lasted: a
    // target of 30 gives 1/30 s, the default of -1 gives 1/60 s.
    if (paused_) unscaledDelta = 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60);
    // Cleared before the steps run, so a StepFrame() call from within this frame lets the next one
    // through as well.
    stepRequested_ = false;
    clock_.BeginFrame(unscaledDelta);
    done(FrameStep::Time);
    RunHooks(FramePhase::SceneLoads);
    done(FrameStep::SceneLoads);
    RunHooks(FramePhase::Input);
    done(FrameStep::Input);
    // May run no times or several. From an empty accumulator at scale 1, a stall of 5 s counts as
    // 1/3 s: 16 steps run and 1/75 s carries over.
    while (clock_.TakeFixedStep()) {
        world_.RunFixedUpdates();
        RunHooks(FramePhase::FixedStep);
    }
    clock_.EndFixedSteps();
    done(FrameStep::FixedSteps);
    world_.RunStarts();
    world_.RunUpdates();
    done(FrameStep::Updates);
    scheduler_.RunFrame();
    done(FrameStep::Routines);
    RunHooks(FramePhase::Tweens);
    done(FrameStep::Tweens);
    world_.RunLateUpdates();
    done(FrameStep::LateUpdates);
    RunHooks(FramePhase::Render);
    done(FrameStep::Render);
    world_.RunDeferredDestruction();
    done(FrameStep::Destruction);
    RunHooks(FramePhase::EndOfFrame);
    done(FrameStep::EndOfFrame);
    stepSeconds_ = seconds;
}

void App::Shutdown() {
    if (shutDown_) return;
    // Set before the quit notice, so a Shutdown() call made during it returns at once.
    shutDown_ = true;
    world_.NotifyQuit();
    world_.Clear();
    Prefs::Sync();
}

void App::EnterBackground() {
    if (!inBackground_) {
        inBackground_ = true;
        TellBackgroundListeners();
    }
    Prefs::Sync();
}

void App::EnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    TellBackgroundListeners();
}

ScopedConnection App::AddBackgroundListener(std::function<void(bool inBackground)> listener) {
    const std::uint64_t id = ++lastBackgroundListener_;
    backgroundListeners_.push_back({id, std::make_shared<const std::function<void(bool)>>(std::move(listener))});
    return ScopedConnection(lifetime_, [this, id] {
        std::erase_if(backgroundListeners_, [id](const BackgroundListener& entry) { return entry.id == id; });
    });
}

void App::TellBackgroundListeners() {
    // The listeners as the change began; one removed by an earlier one is not called.
    const std::vector<BackgroundListener> listeners = backgroundListeners_;
    // Kept for the whole walk: if a listener switches the state back, the ones after it still hear
    // of this change.
    const bool background = inBackground_;
    for (const BackgroundListener& listener : listeners) {
        const bool present = std::any_of(backgroundListeners_.begin(), backgroundListeners_.end(),
                                         [&](const BackgroundListener& entry) { return entry.id == listener.id; });
        if (present) Guarded("Background listener", nullptr, [&] { (*listener.call)(background); });
    }
}

void App::SetScreen(int width, int height) { SetScreen(width, height, Rect{0, 0, float(width), float(height)}); }

void App::SetScreen(int width, int height, Rect safeArea) {
    screenWidth_ = width;
    screenHeight_ = height;
    safeArea_ = safeArea;
}

} // namespace engine
