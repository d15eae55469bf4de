#pragma once
// DepthTexture: turns on its camera's depth texture before the first frame, also while the scene is
// edited, so that water surfaces see how deep the scene lies below them.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class DepthTexture : public engine::Component {
    ENGINE_OBJECT(DepthTexture, engine::Component, "DepthTexture")
public:
    static void Bind(engine::TypeBuilder<DepthTexture>& type);

    // The camera on the same scene object, found before the first frame.
    engine::Ref<engine::Camera> cam;

    void Start() override;
};
