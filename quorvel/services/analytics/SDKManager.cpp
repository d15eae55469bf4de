/*
 * Starts the two services on Awake and turns level events from the bus into analytics progression
 * events. The social service completes through a callback, so analytics is initialised without
 * waiting for it. Reports begin only after Initialize has registered the handlers.
 */
#include "quorvel/services/analytics/SDKManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#include "quorvel/services/analytics/SocialSdk.h"

namespace Quorvel::Managers {

using Events::EventArgs;
using Events::EventHandler;
using Sdk::AnalyticsSdk;
using Sdk::ProgressionStatus;
using Sdk::SocialSdk;

namespace {

// Falls back to 0 when nothing is stored, which reports the level as "0".
std::string StoredLevel() { return std::to_string(engine::Prefs::GetInt("Level", 0)); }

} // namespace

void SDKManager::Awake() {
    StartSocial();
    AnalyticsSdk::Initialize();
}

void SDKManager::StartSocial() {
    // The service may already be up in this app; then it is only told of the activation and Init
    // is not repeated.
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    SocialSdk::Init(&SDKManager::InitCallback, &SDKManager::OnHideApp);
}

// Runs whether or not the service came up, hence the check. Both switches are set in either case.
void SDKManager::InitCallback() {
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        engine::Log::Warning(kSocialInitFailed);
    SocialSdk::SetAdvertiserTrackingEnabled(true);
    SocialSdk::SetAutoLogAppEventsEnabled(true);
}

void SDKManager::OnHideApp(bool) {}

void SDKManager::Initialize(Events::EventManager& bus) {
    if (isInitialized) return;
    bus.Register(EventTypes::LevelStart, EventHandler(*this, &SDKManager::LogLevelStartEvent), false);
    bus.Register(EventTypes::LevelFail, EventHandler(*this, &SDKManager::LogLevelFailEvent), false);
    bus.Register(EventTypes::LevelSuccess, EventHandler(*this, &SDKManager::LogLevelCompleteEvent), false);
    isInitialized = true;
}

void SDKManager::LogLevelStartEvent(EventArgs* levelNumber) {
    // The cast gives null for null arguments as well as for another type, and both then use the
    // stored level. An IntArgs holding 7 reports "7".
    const auto* level = dynamic_cast<const Events::IntArgs*>(levelNumber);
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Start, level ? std::to_string(level->value) : StoredLevel());
}

void SDKManager::LogLevelFailEvent(EventArgs*) { AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Fail, StoredLevel()); }

void SDKManager::LogLevelCompleteEvent(EventArgs*) {
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, StoredLevel());
}

} // namespace Quorvel::Managers
