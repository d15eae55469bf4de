#include "game/gameplay/FreshStart.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/App.h"
#include "game/gameplay/LevelBus.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollowerMove.h"

void FreshStart::Bind(engine::TypeBuilder<FreshStart>& type) { type.Field("seed", &FreshStart::seed); }

void FreshStart::Reset() const {
    engine::Random::InitState(seed);
    if (engine::App* app = engine::App::TryCurrent()) app->GetClock().ResetFixedPhase();
}

void FreshStart::Awake() { Reset(); }

void FreshStart::OnSceneLoadComplete() {
    LevelBus(*this).Register(EventTypes::LevelStart,
                             Quorvel::Managers::Events::EventHandler(*this, &FreshStart::Started), true);
}

void FreshStart::Started(Quorvel::Managers::Events::EventArgs*) {
    Reset();
    // By the first press the last level has gone from the simulation, whatever it left behind there.
    if (engine::PhysicsWorld* physics = engine::App::FindRunning<engine::PhysicsWorld>()) physics->Restart();
    if (const auto* registry = Quorvel::Managers::MainManager::TryInstance())
        if (PathFollowerMove* runner = registry->Player.Get()) runner->Settle();
    // The runner's and the scale's animations from their first frame: how long they played while the
    // level waited would otherwise carry into where the pans are.
    const engine::Scene& level = GetSceneObject().GetScene();
    for (engine::Animator* animator : engine::World::Current().FindObjectsOfType<engine::Animator>())
        if (&animator->GetSceneObject().GetScene() == &level) animator->Restart();
}
