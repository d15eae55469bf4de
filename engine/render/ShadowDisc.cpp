#include "engine/render/ShadowDisc.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

float ShadowDisc::CurrentOpacity() const {
    float height = GetTransform().GetPosition().y - groundHeight;
    // A little below the ground (a bob, rounding) still stands on it; deeper it has fallen through.
    if (height < -radius) return 0.0f;
    height = Mathf::Max(height, 0.0f);
    if (fadeHeight <= 0.0f) return Mathf::Clamp01(opacity);
    return Mathf::Clamp01(opacity) * Mathf::Clamp01(1.0f - height / fadeHeight);
}

void ShadowDisc::OnEnable() {
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->Add(*this);
}

void ShadowDisc::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(*this);
}

} // namespace engine
