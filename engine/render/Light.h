#pragma once
// Light: a directional light shining along its transform's forward. The renderer lights the scene
// with the first enabled one; ambient light comes from RenderSettings.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class Light final : public Component {
    ENGINE_OBJECT(Light, Component, "Engine.Light")
public:
    static void Bind(TypeBuilder<Light>& type) {
        type.Field("color", &Light::color).Field("intensity", &Light::intensity).RunsWhileEdited();
    }

    Color color = Color::white;
    float intensity = 1.0f;

    // The unit direction from a lit surface toward the light.
    Vector3 DirectionToLight() const { return -GetTransform().Forward(); }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
