#pragma once
// WaterFloating: a stretch of water that knocks throwable items out of the pans. An item that enters
// it is let go: detached from whatever carries it and made dynamic, so it falls out of its pan (whose
// leave handling takes its mass off). Once the runner has passed a score line the water leaves items
// alone.
//
// Its PassedScore registration lasts beyond the level, so the water takes it off the bus when it is
// destroyed with its level: a reload never reaches the old water, and the bus does not collect one
// dead handler per level played.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventManager.h"

class WaterFloating : public engine::Component {
    ENGINE_OBJECT(WaterFloating, engine::Component, "WaterFloating")
public:
    static void Bind(engine::TypeBuilder<WaterFloating>& type);

    // Set once the score line has been passed.
    bool passed = false;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Passed(Quorvel::Managers::Events::EventArgs* args);

private:
    engine::Ref<Quorvel::Managers::Events::EventManager> bus_;
};
