#pragma once
// PlayerController: the player's link between the level flow and its movement. It switches the
// movement component of its own object on at LevelStart and off at LevelSuccess and LevelFail, and
// holds the scale the player carries, through which level objects reach the carried items.
//
// Its handlers are registered before its first frame without auto-unregister, so they outlive the
// bus's clearing at a level's end; the controller unregisters them when it is destroyed, so a
// controller that went with its level is never called again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include <cstdint>

#include "quorvel/core/events/EventArgs.h"

class MoveBase;

namespace DORadizi::Utilities {

enum class GameState : std::int32_t { None = 0, OnStart = 1, OnLose = 2, OnWin = 3 };

} // namespace DORadizi::Utilities

namespace DORadizi::Gameplay::Player {

class PlayerController : public engine::Component {
    ENGINE_OBJECT(PlayerController, engine::Component, "DORadizi.Gameplay.Player.PlayerController")

public:
    static void Bind(engine::TypeBuilder<PlayerController>& type);

    // The scale the player carries: the game's scale component, whose type the framework does not
    // know; Scale<T>() reads it as that type.
    engine::Ref<engine::Component> scaleController;
    template <class T>
    T* Scale() const {
        return dynamic_cast<T*>(scaleController.Get());
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    MoveBase* Movement() const { return _movementBase.Get(); }

private:
    void OnStart(Quorvel::Managers::Events::EventArgs* args);
    void OnWin(Quorvel::Managers::Events::EventArgs* args);
    void OnLose(Quorvel::Managers::Events::EventArgs* args);
    void SetMovement(bool state);

    engine::Ref<MoveBase> _movementBase;
    bool registered_ = false;
};

} // namespace DORadizi::Gameplay::Player
