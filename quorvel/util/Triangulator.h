#pragma once
// Polygon triangulation: Triangulator cuts a simple 2D polygon into triangles by ear clipping;
// PointGizmoHandler holds a polygon's vertices and marks them while a scene is edited; PolygonTester
// builds a flat mesh from a handler's polygon when an author asks for it.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"

namespace Quorvel::Utility::Triangulator {

class Triangulator {
public:
    explicit Triangulator(const std::vector<engine::Vector2>& points) : m_points(points) {}

    // Vertex indices into the polygon, three per triangle, each triangle wound clockwise (front
    // facing), the last cut first. Fewer than three points give none. A polygon that is not simple
    // gives the triangles found before the ears ran out, unreversed.
    std::vector<int> Triangulate() const;

private:
    // Signed area; positive for a counter-clockwise polygon in a y-up plane.
    float Area() const;
    bool Snip(int u, int v, int w, int n, const std::vector<int>& V) const;
    // Points on an edge count as inside.
    static bool InsideTriangle(const engine::Vector2& A, const engine::Vector2& B, const engine::Vector2& C,
                               const engine::Vector2& P);

    std::vector<engine::Vector2> m_points;
};

class PointGizmoHandler : public engine::Component {
    ENGINE_OBJECT(PointGizmoHandler, engine::Component, "Quorvel.Utility.Triangulator.PointGizmoHandler")

public:
    static void Bind(engine::TypeBuilder<PointGizmoHandler>& type);

    std::vector<engine::Vector2> vertices;
    engine::Ref<engine::Material> textureMaterial;

    void SetMaterial(engine::Material* material) { textureMaterial = material; }
    engine::Material* GetMaterial() const { return textureMaterial.Get(); }
    std::vector<engine::Vector2> GetPoints() const { return vertices; }

    // A red sphere of radius 0.1 at (x, y, 0) of every vertex, in world coordinates.
    void OnDrawGizmos();
};

class PolygonTester : public engine::Component {
    ENGINE_OBJECT(PolygonTester, engine::Component, "Quorvel.Utility.Triangulator.PolygonTester")

public:
    static void Bind(engine::TypeBuilder<PolygonTester>& type);

    engine::Ref<PointGizmoHandler> handler;
    std::vector<engine::Vector2> vertices2D;
    engine::Ref<engine::Material> meshMaterial;

    // Triangulates the handler's polygon into a mesh at z = 0 drawn with the handler's material on
    // this object. Throws engine::MissingReference without a handler.
    void DoTriangulate();
};

} // namespace Quorvel::Utility::Triangulator
