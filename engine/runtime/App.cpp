#include "engine/runtime/App.h"

#include "engine/core/Asset.h"
#include "engine/Modules.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {
App* current = nullptr;
} // namespace

App::App() : scheduler_(world_, clock_), previous_(current), previousClock_(&Time::Current()) {
    RegisterEngineModules();
    current = this;
    Time::Use(&clock_);
}

App::~App() {
    Shutdown();
    // Routines and delayed calls go before the objects they belong to.
    world_.Clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
    Asset::FreeAll();  // an app's assets end with its run
    if (current == this) current = previous_;
    Time::Use(previousClock_);
}

App& App::Current() {
    if (!current) throw std::logic_error("No app is running");
    return *current;
}

App* App::TryCurrent() { return current; }

int App::AddHook(FramePhase phase, std::function<void()> step, int order) {
    const int id = nextHookId_++;
    Hook hook{id, phase, order, std::make_shared<const std::function<void()>>(std::move(step))};
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), hook, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(at, std::move(hook));
    return id;
}

void App::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& hook) { return hook.id == id; });
}

void App::RunHooks(FramePhase phase) {
    // A step may add or remove steps; the ones of this phase as they were at its start run. The list is
    // shared handles in a kept buffer, so a frame copies no callables and allocates nothing.
    running_.clear();
    for (const Hook& hook : hooks_)
        if (hook.phase == phase) running_.push_back(hook.step);
    for (const auto& step : running_) Guarded("Frame step", nullptr, *step);
    running_.clear();
}

void App::Frame(double unscaledDelta) {
    clock_.BeginFrame(unscaledDelta);
    RunHooks(FramePhase::SceneLoads);
    RunHooks(FramePhase::Input);
    while (clock_.TakeFixedStep()) {
        world_.RunFixedUpdates();
        RunHooks(FramePhase::FixedStep);
    }
    clock_.EndFixedSteps();
    world_.RunStarts();
    world_.RunUpdates();
    scheduler_.RunFrame();
    RunHooks(FramePhase::Tweens);
    world_.RunLateUpdates();
    RunHooks(FramePhase::Render);
    world_.RunDeferredDestruction();
    RunHooks(FramePhase::EndOfFrame);
}

void App::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    world_.NotifyQuit();
    world_.Clear();
    Prefs::Sync();
}

void App::EnterBackground() { Prefs::Sync(); }

void App::SetScreen(int width, int height) { SetScreen(width, height, Rect{0, 0, float(width), float(height)}); }

void App::SetScreen(int width, int height, Rect safeArea) {
    screenWidth_ = width;
    screenHeight_ = height;
    safeArea_ = safeArea;
}

} // namespace engine
