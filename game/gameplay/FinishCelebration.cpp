#include "game/gameplay/FinishCelebration.h"

#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/MainManager.h"

void FinishCelebration::Bind(engine::TypeBuilder<FinishCelebration>& type) {
    type.Field("confetti", &FinishCelebration::confetti);
}

void FinishCelebration::OnSceneLoadComplete() {
    Quorvel::Managers::Events::EventManager* bus = Quorvel::Managers::MainManager::Instance()->EventManager();
    if (!bus) throw engine::MissingReference("FinishCelebration \"" + GetName() + "\": the registry has no event bus");
    bus->Register(EventTypes::LevelSuccess,
                  Quorvel::Managers::Events::EventHandler(*this, &FinishCelebration::Celebrate), true);
}

void FinishCelebration::Celebrate(Quorvel::Managers::Events::EventArgs*) {
    for (const engine::Ref<engine::ParticleSystem>& burst : confetti)
        if (engine::ParticleSystem* system = burst.Get()) system->Play();
}
