/*
 * Keeps the social service's state in a subsystem of the running app, which every call reaches
 * through State. Init only queues the work; the queued step sets the flag and then calls back.
 * Once set, the flag is not cleared here.
 */
#include "quorvel/services/analytics/SocialSdk.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/runtime/Scheduler.h"

namespace Quorvel::Sdk {
namespace {

struct SocialState : engine::AppSubsystem {
    explicit SocialState(engine::App&) {}
    bool initialized = false;
    bool reachable = true;
    int activations = 0;
    bool advertiserTracking = false;
    bool autoLogAppEvents = false;
};

SocialState& State() { return engine::App::Current().Subsystem<SocialState>(); }

} // namespace

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(InitDelegate onInitComplete, HideDelegate) {
    // The delegate is moved into the queued task, since the parameter is gone by the time the task
    // runs.
    engine::PostToMainThread([onInitComplete = std::move(onInitComplete)] {
        SocialState& state = State();
        // Reachability is read when the task runs, so a change made after Init still counts. The
        // callback follows even when unreachable, so it must ask IsInitialized itself.
        if (state.reachable) state.initialized = true;
        if (onInitComplete) onInitComplete();
    });
}

void SocialSdk::ActivateApp() {
    SocialState& state = State();
    if (!state.initialized) {
        engine::Log::Warning("Social SDK: ActivateApp before the service is initialised is ignored");
        return;
    }
    ++state.activations;
}

int SocialSdk::ActivationCount() { return State().activations; }

void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) { State().advertiserTracking = enabled; }

bool SocialSdk::AdvertiserTrackingEnabled() { return State().advertiserTracking; }

void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled) { State().autoLogAppEvents = enabled; }

bool SocialSdk::AutoLogAppEventsEnabled() { return State().autoLogAppEvents; }

void SocialSdk::SetReachable(bool reachable) { State().reachable = reachable; }

} // namespace Quorvel::Sdk
