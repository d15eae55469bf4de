/*
 * Cuts a polygon into triangles by ear clipping and turns a handler's points into a flat mesh.
 * Triangulate picks its walking direction from the sign of Area, then offers corner after corner
 * to Snip, which uses InsideTriangle to refuse an ear that holds another remaining vertex.
 * DoTriangulate takes its points from PointGizmoHandler, so the spheres drawn there and the mesh
 * built here come from the same list.
 */
#include "quorvel/util/Triangulator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace Quorvel::Utility::Triangulator {

std::vector<int> Triangulator::Triangulate() const {
    std::vector<int> indices;
    const int n = static_cast<int>(m_points.size());
    if (n < 3) return indices;

    // Walk the polygon counter-clockwise whichever way it was given.
    std::vector<int> V(static_cast<std::size_t>(n));
    const bool counterClockwise = Area() > 0.0f;
    // V lists the vertices not yet clipped as indices into m_points, so the result refers to the
    // caller's numbering even when the walk runs backwards.
    for (int i = 0; i < n; ++i) V[static_cast<std::size_t>(i)] = counterClockwise ? i : n - 1 - i;

    int nv = n;
    // Two tries for each remaining vertex. A clip refills the budget, so the loop ends even when
    // no ear is left.
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        // Without an ear within the budget the polygon is not simple.
        if (count-- <= 0) return indices;
        // After a refusal this moves on by one corner. After a clip, slot v already holds the
        // vertex that followed the erased one, or lies just past the end and wraps to 0.
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(u, v, w, nv, V)) {
            indices.push_back(V[static_cast<std::size_t>(u)]);
            indices.push_back(V[static_cast<std::size_t>(v)]);
            indices.push_back(V[static_cast<std::size_t>(w)]);
            V.erase(V.begin() + v);
            --nv;
            count = 2 * nv;
        }
    }
    // Reversing the whole list flips each triangle's winding as well as the order. The square
    // (0,0), (1,0), (1,1), (0,1) collects 3,0,1 and 1,2,3, and returns 3,2,1 and 1,0,3.
    std::reverse(indices.begin(), indices.end());
    return indices;
}

float Triangulator::Area() const {
    const int n = static_cast<int>(m_points.size());
    float area = 0.0f;
    // p trails q by one and starts at the last point, so the closing edge is counted too.
    for (int p = n - 1, q = 0; q < n; p = q++) {
        const Vector2& pv = m_points[static_cast<std::size_t>(p)];
        const Vector2& qv = m_points[static_cast<std::size_t>(q)];
        area += pv.x * qv.y - qv.x * pv.y;
    }
    return area * 0.5f;
}

bool Triangulator::Snip(int u, int v, int w, int n, const std::vector<int>& V) const {
    const Vector2& A = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(u)])];
    const Vector2& B = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(v)])];
    const Vector2& C = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(w)])];
    // The cross product is twice the triangle's signed area. A reflex corner or three points in a
    // line do not reach Epsilon and cannot be an ear.
    if (Mathf::Epsilon > (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x)) return false;
    // p runs over V, not m_points, so vertices already clipped no longer block an ear.
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        if (InsideTriangle(A, B, C, m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(p)])])) return false;
    }
    return true;
}

// Needs a counter-clockwise triangle, which Snip has checked first: P is inside when it is on or
// to the left of B to C, C to A and A to B.
bool Triangulator::InsideTriangle(const Vector2& A, const Vector2& B, const Vector2& C, const Vector2& P) {
    const Vector2 a = C - B;
    const Vector2 bp = P - B;
    const float aCROSSbp = a.x * bp.y - a.y * bp.x;
    if (aCROSSbp < 0.0f) return false;
    const Vector2 b = A - C;
    const Vector2 cp = P - C;
    const Vector2 c = B - A;
    const Vector2 ap = P - A;
    const float bCROSScp = b.x * cp.y - b.y * cp.x;
    const float cCROSSap = c.x * ap.y - c.y * ap.x;
    return bCROSScp >= 0.0f && cCROSSap >= 0.0f;
}

void PointGizmoHandler::Bind(TypeBuilder<PointGizmoHandler>& type) {
    type.Field("vertices", &PointGizmoHandler::vertices)
        .Field("textureMaterial", &PointGizmoHandler::textureMaterial)
        .Method("OnDrawGizmos", &PointGizmoHandler::OnDrawGizmos)
        .RunsWhileEdited();
}

void PointGizmoHandler::OnDrawGizmos() {
    if (vertices.empty()) return;
    Gizmos::SetColor(Color(1, 0, 0, 1));
    for (const Vector2& vertex : vertices) Gizmos::DrawSphere(Vector3(vertex.x, vertex.y, 0.0f), 0.1f);
}

void PolygonTester::Bind(TypeBuilder<PolygonTester>& type) {
    type.Field("handler", &PolygonTester::handler)
        .Field("vertices2D", &PolygonTester::vertices2D)
        .Field("meshMaterial", &PolygonTester::meshMaterial)
        .Method("DoTriangulate", &PolygonTester::DoTriangulate)
        .RunsWhileEdited();
}

void PolygonTester::DoTriangulate() {
    // Both fields are overwritten from the handler on each run, so values authored here do not
    // last.
    vertices2D = handler->GetPoints();
    meshMaterial = handler->textureMaterial;
    const std::vector<int> indices = Triangulator(vertices2D).Triangulate();

    std::vector<Vector3> vertices;
    vertices.reserve(vertices2D.size());
    for (const Vector2& point : vertices2D) vertices.emplace_back(point.x, point.y, 0.0f);
    Mesh& mesh = *Mesh::Create();
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::vector<std::uint32_t>(indices.begin(), indices.end()), 0);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();

    // A second run reuses the pair the first one added; a second filter would never be drawn.
    SceneObject& object = GetSceneObject();
    MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<MeshRenderer>();
    MeshFilter* filter = object.GetComponent<MeshFilter>();
    if (!filter) filter = object.AddComponent<MeshFilter>();
    filter->SetMesh(&mesh);
    renderer->SetSharedMaterial(meshMaterial);
}

} // namespace Quorvel::Utility::Triangulator
