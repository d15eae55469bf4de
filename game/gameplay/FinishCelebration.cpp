/*
 * Registers for the level's success event once the scene has loaded, and plays each confetti
 * system when it arrives.
 */
#include "game/gameplay/FinishCelebration.h"

#include "game/gameplay/LevelBus.h"

void FinishCelebration::Bind(engine::TypeBuilder<FinishCelebration>& type) {
    type.Field("confetti", &FinishCelebration::confetti);
}

void FinishCelebration::OnSceneLoadComplete() {
    Quorvel::Managers::Events::EventManager& bus = LevelBus(*this);
    bus.Register(EventTypes::LevelSuccess,
                  Quorvel::Managers::Events::EventHandler(*this, &FinishCelebration::Celebrate), true);
}

void FinishCelebration::Celebrate(Quorvel::Managers::Events::EventArgs*) {
    // Empty slots and destroyed systems are skipped, so an incomplete list still celebrates.
    for (const engine::Ref<engine::ParticleSystem>& burst : confetti)
        if (engine::ParticleSystem* system = burst.Get()) system->Play();
}
