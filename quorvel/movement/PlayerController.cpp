/*
 * Turns level events into the shouldMove flag of the movement component beside it. Awake finds
 * that component, Start puts three handlers on the bus, and OnDestroy takes them off again; the
 * handlers all end in SetMovement. The flag alone moves nothing: CanMove also needs a finger down
 * or constantForward.
 */
#include "quorvel/movement/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/MoveBase.h"

namespace DORadizi::Gameplay::Player {

using Quorvel::Managers::MainManager;
using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;
using Quorvel::Managers::Events::EventManager;

void PlayerController::Bind(engine::TypeBuilder<PlayerController>& type) {
    type.Field("scaleController", &PlayerController::scaleController);
}

void PlayerController::Awake() { _movementBase = GetComponent<MoveBase>(); }

void PlayerController::Start() {
    EventManager* bus = MainManager::Instance()->EventManager();
    if (!bus) throw engine::MissingReference("PlayerController: the registry has no event bus");
    bus->Register(EventTypes::LevelStart, EventHandler(*this, &PlayerController::OnStart), false);
    bus->Register(EventTypes::LevelSuccess, EventHandler(*this, &PlayerController::OnWin), false);
    bus->Register(EventTypes::LevelFail, EventHandler(*this, &PlayerController::OnLose), false);
    // Set last, so a controller whose Start never ran or found no bus skips the search in
    // OnDestroy.
    registered_ = true;
}

void PlayerController::OnDestroy() {
    if (!registered_) return;
    // Asked without making a registry: at the end of the run the manager scene may be gone first.
    MainManager* registry = engine::World::Current().FindObjectOfType<MainManager>();
    EventManager* bus = registry ? registry->EventManager() : nullptr;
    if (!bus) return;
    // Built from the same object and method as in Start; the two lists must stay in step, or a
    // handler remains on the bus.
    bus->Unregister(EventTypes::LevelStart, EventHandler(*this, &PlayerController::OnStart));
    bus->Unregister(EventTypes::LevelSuccess, EventHandler(*this, &PlayerController::OnWin));
    bus->Unregister(EventTypes::LevelFail, EventHandler(*this, &PlayerController::OnLose));
}

void PlayerController::OnStart(EventArgs*) { SetMovement(true); }

void PlayerController::OnWin(EventArgs*) { SetMovement(false); }

void PlayerController::OnLose(EventArgs*) { SetMovement(false); }

void PlayerController::SetMovement(bool state) {
    MoveBase* movement = _movementBase.Get();
    if (!movement) {
        // A missing movement is only warned about, at each level event, while a missing bus throws
        // in Start.
        engine::Log::Warning("You did not implement QV Move!");
        return;
    }
    movement->shouldMove = state;
}

} // namespace DORadizi::Gameplay::Player
