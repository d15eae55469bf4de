/*
 * Start subscribes to the level's start, success and fail events, and `registrations_` keeps the
 * handlers on the bus until this component goes. `ended_` links them: the first outcome sets it,
 * later outcomes are ignored, and the next start clears it.
 */
#include "game/gameplay/OutcomeFeedback.h"

#include "engine/core/World.h"
#include "engine/input/Haptics.h"
#include "game/gameplay/GameSound.h"
#include "game/gameplay/LevelBus.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/movement/ChaseCam.h"

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;

void OutcomeFeedback::Bind(engine::TypeBuilder<OutcomeFeedback>& type) {
    type.Field("vibrateSeconds", &OutcomeFeedback::vibrateSeconds).Field("shakeAmount", &OutcomeFeedback::shakeAmount);
}

void OutcomeFeedback::Start() {
    registrations_.Add(*this, EventTypes::LevelStart, EventHandler(*this, &OutcomeFeedback::Started));
    registrations_.Add(*this, EventTypes::LevelSuccess, EventHandler(*this, &OutcomeFeedback::Won));
    registrations_.Add(*this, EventTypes::LevelFail, EventHandler(*this, &OutcomeFeedback::Lost));
}

void OutcomeFeedback::Started(EventArgs*) { ended_ = false; }

void OutcomeFeedback::Won(EventArgs*) {
    // Shares its flag with Lost, so a fail reported after a win neither plays the sting nor shakes
    // the camera.
    if (ended_) return;
    ended_ = true;
    PlayGameSound("Win");
}

void OutcomeFeedback::Lost(EventArgs*) {
    if (ended_) return;
    ended_ = true;
    PlayGameSound("Fail");
    if (auto* camera = engine::World::Current().FindObjectOfType<Quorvel::Utility::ChaseCam>()) {
        // Set before Shake so that this jolt uses the strength authored here and not the camera's
        // own value.
        camera->shakeAmount = shakeAmount;
        camera->Shake();
    }
    const Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    // Without a registry or settings there is no buzz, as the player's choice can't be read. The
    // sound and the shake have already happened by then.
    const Quorvel::Managers::SettingsManager* settings = registry ? registry->SettingsManager().Get() : nullptr;
    if (settings && settings->VibOn()) engine::Haptics::Current().Vibrate(vibrateSeconds);
}
