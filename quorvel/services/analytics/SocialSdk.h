#pragma once
// SocialSdk: our stand-in for an outside social service. It is initialised once per running app
// (completing on the next frame, as the real service completes later), is told that the app became
// active, and keeps the advertiser-tracking and automatic event-logging switches. Main thread only;
// every call needs a running app and throws std::logic_error without one.

#include <functional>

namespace Quorvel::Sdk {

class SocialSdk {
public:
    using InitDelegate = std::function<void()>;
    // Told whether the game is shown when the app is hidden or shown again.
    using HideDelegate = std::function<void(bool isGameShown)>;

    SocialSdk() = delete;

    static bool IsInitialized();
    // Initialises on the next frame: the service is then initialised, unless it is unreachable, and
    // `onInitComplete` runs. The engine reports no hiding or showing of the app, so `onHide` is never
    // called.
    static void Init(InitDelegate onInitComplete, HideDelegate onHide);
    // Tells the service that the app is active; ignored, with a warning, before it is initialised.
    static void ActivateApp();
    // How often ActivateApp reached the initialised service.
    static int ActivationCount();

    static void SetAdvertiserTrackingEnabled(bool enabled);
    static bool AdvertiserTrackingEnabled();
    static void SetAutoLogAppEventsEnabled(bool enabled);
    static bool AutoLogAppEventsEnabled();

    // Whether the next Init succeeds; true until set. For builds and tests without the service.
    static void SetReachable(bool reachable);
};

} // namespace Quorvel::Sdk
