#pragma once
// ShadowDisc: a soft dark disc on the ground under its object, so that a moving object sits on the
// road. The disc lies flat at `groundHeight` (world y) straight below the object; it grows fainter
// as the object rises and is gone at `fadeHeight` above the ground.

#include "engine/core/Component.h"

namespace engine {

class ShadowDisc final : public Component {
    ENGINE_OBJECT(ShadowDisc, Component, "Engine.ShadowDisc")
public:
    static void Bind(TypeBuilder<ShadowDisc>& type) {
        type.Field("radius", &ShadowDisc::radius)
            .Field("opacity", &ShadowDisc::opacity)
            .Field("groundHeight", &ShadowDisc::groundHeight)
            .Field("fadeHeight", &ShadowDisc::fadeHeight)
            .RunsWhileEdited();
    }

    float radius = 0.5f;
    // Darkness at the centre, 0..1, when the object stands on the ground.
    float opacity = 0.35f;
    float groundHeight = 0.0f;
    float fadeHeight = 4.0f;

    // The disc's opacity for the object's current height: `opacity` on the ground, 0 at `fadeHeight`
    // and above, and 0 once the object has sunk more than `radius` below the ground.
    float CurrentOpacity() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
