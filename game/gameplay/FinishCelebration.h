#pragma once
// FinishCelebration: bursts the finish arch's confetti when the level is won. Its handler goes with
// the level.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/scene/ZKBehaviour.h"

class FinishCelebration : public Quorvel::Managers::Game::ZKBehaviour {
    ENGINE_OBJECT(FinishCelebration, Quorvel::Managers::Game::ZKBehaviour, "FinishCelebration")
public:
    static void Bind(engine::TypeBuilder<FinishCelebration>& type);

    // Played on the win (authored).
    std::vector<engine::Ref<engine::ParticleSystem>> confetti;

    void OnSceneLoadComplete() override;
    void Celebrate(Quorvel::Managers::Events::EventArgs* args);
};
