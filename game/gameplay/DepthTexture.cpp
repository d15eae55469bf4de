/*
 * Looks up the camera on its own object in Start and switches it to depth mode, throwing when
 * there is none although Bind declares the camera as required.
 */
#include "game/gameplay/DepthTexture.h"

#include <stdexcept>

#include <fmt/format.h>

void DepthTexture::Bind(engine::TypeBuilder<DepthTexture>& type) { type.Requires<engine::Camera>().RunsWhileEdited(); }

void DepthTexture::Start() {
    cam = GetComponent<engine::Camera>();
    engine::Camera* camera = cam.Get();
    if (!camera) throw std::runtime_error(fmt::format("DepthTexture on \"{}\": no camera on the object", GetName()));
    camera->depthTextureMode = engine::DepthTextureMode::Depth;
}
