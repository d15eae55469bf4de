/*
 * Draws a rectangle with a round hole as a closed band of quads, running from an inner rim on the
 * circle to an outer rim on the rectangle's edge. Each draw brings the hole's world corners into
 * the cover's own space, then compares everything the mesh depends on with the kept shape. A match
 * submits the kept triangles again; a difference rebuilds them. The kept buffers are changed
 * inside a const method, so one cover must not be drawn by two threads at once.
 */
#include "engine/ui/IrisCover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

constexpr int kSegments = 96;
constexpr float kPi = 3.14159265358979f;

// Distance from `from` (inside `rect`) along the unit direction (dx, dy) to the rectangle's edge.
float ToEdge(const Rect& rect, const Vector2& from, float dx, float dy) {
    // A component too close to zero is skipped rather than divided by; a unit direction has at
    // least one larger component, so this start value is replaced.
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (rect.XMax() - from.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (rect.XMin() - from.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (rect.YMax() - from.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (rect.YMin() - from.y) / dy);
    return std::max(0.0f, t);
}

} // namespace

void IrisCover::Bind(TypeBuilder<IrisCover>& type) { type.Field("hole", &IrisCover::hole); }

// Without a hole both outputs stay as the caller set them, which Draw relies on for its defaults.
bool IrisCover::HoleInOwnSpace(Vector2& centre, float& radius) const {
    const RectTransform* h = hole.Get();
    if (!h) return false;
    Vector3 corners[4];
    h->GetWorldCorners(corners);
    const Transform& own = GetTransform();
    const Vector3 a = own.InverseTransformPoint(corners[0]);
    const Vector3 b = own.InverseTransformPoint(corners[2]);
    const Vector3 c = own.InverseTransformPoint(corners[3]);
    centre = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    // Half the lower edge's length, measured after conversion so that scale and rotation count: a
    // hole 200 wide at twice the cover's scale gives radius 200.
    radius = std::hypot(c.x - a.x, c.y - a.y) * 0.5f;
    return true;
}

void IrisCover::Draw(const GraphicContext& context) const {
    const Color32 color = DrawColor(context);
    if (color.a == 0) return;
    const Rect& r = context.rect;
    Vector2 centre = r.Center();
    float radius = 0.0f;
    HoleInOwnSpace(centre, radius);
    const RectTransform* h = hole.Get();
    holeElsewhere_ = h && CanvasSystem::RootCanvasOf(h->GetSceneObject()) != CanvasSystem::RootCanvasOf(GetSceneObject());
    // ToEdge needs a starting point inside the rectangle, so a hole centred outside is drawn as if
    // centred on the nearest edge.
    centre.x = std::clamp(centre.x, r.XMin(), r.XMax());
    centre.y = std::clamp(centre.y, r.YMin(), r.YMax());
    const Shape shape{r, centre, radius, context.localToWorld, color};
    if (shaped_ && shape == shape_) {
        context.list.AddTriangles(vertices_, indices_, nullptr, material_.Get());
        return;
    }
    shape_ = shape;
    // Stays false until the rebuild is complete, so an exception halfway cannot leave partial
    // buffers to be reused.
    shaped_ = false;

    // Directions around the centre: even steps plus the four corners, so the rim follows the edges.
    std::vector<float>& angles = angles_;
    angles.clear();
    for (int i = 0; i < kSegments; ++i) angles.push_back(2.0f * kPi * static_cast<float>(i) / kSegments);
    for (const Vector2& corner : {r.Min(), Vector2{r.XMax(), r.YMin()}, r.Max(), Vector2{r.XMin(), r.YMax()}}) {
        float angle = std::atan2(corner.y - centre.y, corner.x - centre.x);
        // atan2 gives negative angles below the centre; a full turn brings them into the range of
        // the even steps for sorting, so -135 degrees becomes 225.
        if (angle < 0.0f) angle += 2.0f * kPi;
        angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());

    std::vector<Vertex2D>& vertices = vertices_;
    std::vector<std::uint32_t>& indices = indices_;
    vertices.clear();
    indices.clear();
    const Matrix4x4& m = context.localToWorld;
    for (float angle : angles) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float edge = ToEdge(r, centre, dx, dy);
        // Where the circle reaches past the edge both rims meet and the quad has no area.
        const float inner = std::min(radius, edge);
        vertices.push_back({ToScreen(m, centre.x + dx * inner, centre.y + dy * inner), {0.5f, 0.5f}, color});
        vertices.push_back({ToScreen(m, centre.x + dx * edge, centre.y + dy * edge), {0.5f, 0.5f}, color});
    }
    const auto n = static_cast<std::uint32_t>(angles.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        // The last direction joins the first. 100 directions give 200 vertices, inner at even and
        // outer at odd indices, and 600 indices.
        const std::uint32_t j = (i + 1) % n;
        indices.insert(indices.end(), {2 * i, 2 * i + 1, 2 * j + 1, 2 * i, 2 * j + 1, 2 * j});
    }
    context.list.AddTriangles(vertices, indices, nullptr, material_.Get());
    shaped_ = true;
}

} // namespace engine::ui
