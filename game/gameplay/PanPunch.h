#pragma once
// PanPunch: the answer a pan gives when it catches an item. Beside the pan's Cubbie (after it), it
// punches the scale of `target`, the pan's visible part, each time the pan has counted a new item;
// a catch during a punch snaps the last one back first. Each catch also plays the "Collect" chime,
// whose pitch rises with catches that follow closely, when the game's audio service runs. Keep `target` free of colliders, so that the
// punch never reshapes what items lie on.

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

class PanPunch final : public engine::Component {
    ENGINE_OBJECT(PanPunch, engine::Component, "PanPunch")

public:
    static void Bind(engine::TypeBuilder<PanPunch>& type);

    engine::Ref<engine::Transform> target;
    engine::Vector3 punch{0.12f, 0.3f, 0.12f};
    float duration = 0.3f;
    int vibrato = 6;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::size_t Counted() const;

    std::size_t counted_ = 0;
    engine::Tween punchTween_;
};
