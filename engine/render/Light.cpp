/*
 * Adds the light to the render system while it is enabled; disabling uses Find, so it never
 * creates a system.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->Add(*this);
}

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(*this);
}

} // namespace engine
