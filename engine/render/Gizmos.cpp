/*
 * Turns debug shapes into lines and spheres queued on the render system, each with the colour
 * current at the call. Drawing() is the gate that the shape calls pass: it yields no system while
 * gizmos are off. The colour lives in the render system, not here, and can be set even while
 * drawing is off.
 */
#include "engine/render/Gizmos.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr int kCircleSegments = 32;

// The running app's render system when gizmos are on, else none.
RenderSystem* Drawing() {
    RenderSystem* system = RenderSystem::FindOrMake();
    return system && system->GizmosEnabled() ? system : nullptr;
}

} // namespace

bool Gizmos::Enabled() { return Drawing() != nullptr; }

Color Gizmos::GetColor() {
    // Reading the colour doesn't create a render system; without one it is white.
    RenderSystem* system = RenderSystem::Find();
    return system ? system->gizmoColor : Color::white;
}

void Gizmos::SetColor(const Color& color) {
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->gizmoColor = color;
}

void Gizmos::DrawLine(const Vector3& from, const Vector3& to) {
    if (RenderSystem* system = Drawing()) system->AddGizmoLine({from, to, system->gizmoColor});
}

void Gizmos::DrawRay(const Vector3& from, const Vector3& direction) { DrawLine(from, from + direction); }

void Gizmos::DrawSphere(const Vector3& center, float radius) {
    if (RenderSystem* system = Drawing()) system->AddGizmoSphere({center, radius, system->gizmoColor});
}

void Gizmos::DrawWireSphere(const Vector3& center, float radius) {
    RenderSystem* system = Drawing();
    if (!system) return;
    // A point of the circle about the given axis, which lies in the plane of the other two.
    auto point = [&](int axis, int i) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / kCircleSegments;
        const float c = std::cos(angle) * radius, s = std::sin(angle) * radius;
        if (axis == 0) return center + Vector3(0.0f, c, s);
        if (axis == 1) return center + Vector3(c, 0.0f, s);
        return center + Vector3(c, s, 0.0f);
    };
    // Makes 96 lines. The last segment of each circle ends at i + 1 = 32, a full turn, which
    // closes it.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < kCircleSegments; ++i)
            system->AddGizmoLine({point(axis, i), point(axis, i + 1), system->gizmoColor});
}

void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size) {
    RenderSystem* system = Drawing();
    if (!system) return;
    const Vector3 h = size * 0.5f;
    // The bits of i pick the side on x, y and z: corner 5 (binary 101) is at +x, -y, +z.
    auto corner = [&](int i) {
        return center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    };
    // Joins each corner to those that differ by one bit, starting from the end where the bit is
    // clear, so the 12 edges are drawn once each and not twice.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) system->AddGizmoLine({corner(i), corner(i | bit), system->gizmoColor});
}

} // namespace engine
