#pragma once
// Gizmos: debug drawing in world coordinates for the authoring view — lines, spheres and boxes drawn
// over the scene at the next render. They are drawn while the app is edited and left out in the game
// (RenderSystem::SetGizmosEnabled turns them on there); calls while they are off do nothing.
//
// A component draws its gizmos by registering an operation named "OnDrawGizmos" in its Bind
// (type.Method("OnDrawGizmos", &T::OnDrawGizmos)); the renderer calls it on every component of
// every loaded scene before each render with gizmos on.

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class Gizmos {
public:
    // Whether gizmos are drawn in the running app.
    static bool Enabled();
    // The colour of the gizmos drawn next; white at the start of every gizmo pass.
    static Color GetColor();
    static void SetColor(const Color& color);

    static void DrawLine(const Vector3& from, const Vector3& to);
    // A line from `from` along `direction`, as long as the direction.
    static void DrawRay(const Vector3& from, const Vector3& direction);
    // A solid sphere.
    static void DrawSphere(const Vector3& center, float radius);
    // Three circles around the centre, one about each axis.
    static void DrawWireSphere(const Vector3& center, float radius);
    // The twelve edges of a box.
    static void DrawWireCube(const Vector3& center, const Vector3& size);
};

} // namespace engine
