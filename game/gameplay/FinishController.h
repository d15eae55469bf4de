#pragma once
// FinishController: a line across the track that the player's runner crosses. The final line (end
// set) wins the level; any other is a score line that says it was passed. The line never switches
// itself off, so each crossing raises its event again.

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class FinishController : public engine::Component {
    ENGINE_OBJECT(FinishController, engine::Component, "FinishController")
public:
    static void Bind(engine::TypeBuilder<FinishController>& type);

    // True on the final finish line, false on an intermediate score line.
    bool end = false;

    void OnTriggerEnter(engine::Collider& other) override;
};
