#include "quorvel/pathgen/RoadMeshCreator.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/Collider.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"

using namespace engine;

void RoadMeshCreator::Bind(TypeBuilder<RoadMeshCreator>& type) {
    type.Field("roadWidth", &RoadMeshCreator::roadWidth)
        .Field("thickness", &RoadMeshCreator::thickness)
        .Field("flattenSurface", &RoadMeshCreator::flattenSurface)
        .Field("roadMaterial", &RoadMeshCreator::roadMaterial)
        .Field("undersideMaterial", &RoadMeshCreator::undersideMaterial)
        .Field("textureTilingx", &RoadMeshCreator::textureTilingx)
        .Field("textureTilingy", &RoadMeshCreator::textureTilingy)
        .Field("meshHolder", &RoadMeshCreator::meshHolder)
        .Field("PD", &RoadMeshCreator::PD)
        .Method("PathUpdated", &RoadMeshCreator::PathUpdated)
        .RunsWhileEdited();
}

void RoadMeshCreator::Start() { PathUpdated(); }

// The mesh this road made is an asset, which outlives scenes: it goes with the road, or every level
// played would leave one behind.
void RoadMeshCreator::OnDestroy() {
    PathSceneTool::OnDestroy();
    if (Mesh* made = madeMesh_.Get()) Object::Destroy(made);
}

void RoadMeshCreator::PathUpdated() {
    // Without a path the mesh is left as it was, but the generator below is still told.
    if (pathComponent) {
        AssignMeshComponents();
        AssignMaterials();
        CreateRoadMesh();
    }
    if (auto* zigZag = GetComponent<AutoZigZagPathGenerator>())
        zigZag->UpdateStartAndFinish();
    else if (auto* random = GetComponent<AutoPathGenerator>())
        random->UpdateStartAndFinish();
}

void RoadMeshCreator::AssignMeshComponents() {
    if (!meshHolder) meshHolder = SceneObject::Create("Road Mesh Holder", &GetSceneObject().GetScene());
    SceneObject& holder = *meshHolder;
    // The mesh is built from the path's world points, so the holder stands at the world's origin,
    // unturned and unscaled, wherever the track stands and however it is scaled. Once it is the
    // track's child, re-parenting to the same parent keeps nothing, so its scale undoes the track's.
    Transform& placement = holder.GetTransform();
    Transform& track = GetTransform();
    placement.SetRotation(Quaternion::identity);
    placement.SetPosition(Vector3::zero);
    if (placement.GetParent() == &track) {
        const Vector3 scale = track.GetLossyScale();
        const auto undo = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
        placement.SetLocalScale(Vector3(undo(scale.x), undo(scale.y), undo(scale.z)));
    } else {
        placement.SetLocalScale(Vector3::one);
        placement.SetParent(&track, true);
    }

    MeshFilter* filter = holder.GetComponent<MeshFilter>();
    if (!filter) filter = holder.AddComponent<MeshFilter>();
    MeshRenderer* renderer = holder.GetComponent<MeshRenderer>();
    if (!renderer) renderer = holder.AddComponent<MeshRenderer>();
    meshFilter = filter;
    meshRenderer = renderer;

    if (!mesh) {
        mesh = Mesh::Create();
        madeMesh_ = mesh;
    }
    filter->SetMesh(mesh);

    // Every earlier collider goes, not just the first: two rebuilds in one frame would otherwise
    // find the one already on its way out and leave the second behind.
    std::vector<MeshCollider*> old;
    holder.GetComponents(old);
    for (MeshCollider* collider : old) Object::Destroy(collider);
    MeshCollider* collider = holder.AddComponent<MeshCollider>();
    collider->SetConvex(false);
    collider->SetMesh(mesh.Get());
}

void RoadMeshCreator::AssignMaterials() {
    // With either material missing the renderer keeps what it has, and the tiling is not applied.
    if (!roadMaterial || !undersideMaterial) return;
    MeshRenderer& renderer = *meshRenderer;
    renderer.SetSharedMaterials({roadMaterial, undersideMaterial, undersideMaterial});
    // The renderer's own copy, so tiling one road leaves the shared material of the others alone.
    renderer.GetMaterial()->SetMainTextureScale(Vector2(textureTilingx, textureTilingy));
}

void RoadMeshCreator::CheckSettings() const {
    // Past these the road's corners or its texture coordinates are no longer numbers a float holds apart.
    const auto within = [](float value, float reach, const char* name) {
        if (!(std::fabs(value) <= reach))
            throw std::invalid_argument(
                fmt::format("RoadMeshCreator: {} must be a number within {:g} either way, not {}", name, reach, value));
    };
    within(roadWidth, 1000.0f, "roadWidth");
    within(textureTilingx, 1e6f, "textureTilingx");
    within(textureTilingy, 1e6f, "textureTilingy");
    if (!(thickness >= 0.0f && thickness <= 500.0f))
        throw std::invalid_argument(fmt::format("RoadMeshCreator: thickness must be 0 to 500, not {}", thickness));
}

// Each path point gets 8 vertices: 0 and 1 are the two top edges, 2 and 3 the edges below them,
// and 4 to 7 repeat those four for the sides, since a vertex holds just one normal. An open path
// of 4 points gives 32 vertices and 6 top triangles, so 18 indices for the top, 18 for the
// underside and 36 for the sides.
void RoadMeshCreator::CreateRoadMesh() {
    CheckSettings();
    const VertexPath& vertexPath = path();
    const int n = vertexPath.NumPoints();
    const bool closed = vertexPath.IsClosedLoop();
    const std::size_t vertexCount = static_cast<std::size_t>(8 * n);
    std::vector<Vector3> vertices(vertexCount);
    std::vector<Vector2> uvs(vertexCount);
    std::vector<Vector3> normals(vertexCount);
    const int triangles = 2 * (n - 1) + (closed ? 2 : 0);
    std::vector<std::uint32_t> top(static_cast<std::size_t>(3 * triangles));
    std::vector<std::uint32_t> underside(static_cast<std::size_t>(3 * triangles));
    std::vector<std::uint32_t> sides(static_cast<std::size_t>(6 * triangles));
    static constexpr int kTop[6] = {0, 8, 1, 1, 8, 9};
    static constexpr int kSides[12] = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};

    const bool usePathNormals = vertexPath.Space() != PathSpace::xyz || !flattenSurface;
    // roadWidth is the distance from the middle to each edge, so 3 gives a road 6 wide. A negative
    // value acts like its positive one.
    const float halfWidth = std::fabs(roadWidth);
    const Vector3 pathUp = vertexPath.Up();
    // On a closed loop the last section joins the first: with 4 points, index 24 + 8 = 32 wraps to
    // 0.
    const auto wrap = [&](int index) { return static_cast<std::uint32_t>(index % static_cast<int>(vertexCount)); };
    for (int i = 0; i < n; ++i) {
        const int v = 8 * i;
        const int t = 6 * i;
        const Vector3 point = vertexPath.GetPoint(i);
        const Vector3 tangent = vertexPath.GetTangent(i);
        const Vector3 up = usePathNormals ? Vector3::Cross(tangent, vertexPath.GetNormal(i)) : pathUp;
        // Across a sloped path up x tangent is shorter than 1; normalised, each edge lies halfWidth out.
        const Vector3 right = usePathNormals ? vertexPath.GetNormal(i) : Vector3::Cross(up, tangent).Normalized();
        const Vector3 a = point - right * halfWidth;
        const Vector3 b = point + right * halfWidth;
        const Vector3 depth = up * thickness;
        const Vector3 corners[4] = {a, b, a - depth, b - depth};
        for (int k = 0; k < 4; ++k) {
            vertices[static_cast<std::size_t>(v + k)] = corners[k];
            vertices[static_cast<std::size_t>(v + 4 + k)] = corners[k];
        }
        const float time = vertexPath.GetTime(i);
        uvs[static_cast<std::size_t>(v)] = Vector2(0, time);
        uvs[static_cast<std::size_t>(v + 1)] = Vector2(1, time);
        const Vector3 faceNormals[8] = {up, up, -up, -up, -right, right, -right, right};
        for (int k = 0; k < 8; ++k) normals[static_cast<std::size_t>(v + k)] = faceNormals[k];

        // The last section of an open path has no next one to join, which matches the triangle
        // count above.
        if (i < n - 1 || closed) {
            for (int j = 0; j < 6; ++j) {
                top[static_cast<std::size_t>(t + j)] = wrap(v + kTop[j]);
                // These are the top's indices read backwards and shifted by 2, for the first
                // section 11, 10, 3, 3, 10, 2; the reversed winding makes the triangles face the
                // other way.
                underside[static_cast<std::size_t>(t + j)] = wrap(v + kTop[5 - j] + 2);
            }
            for (int j = 0; j < 12; ++j) sides[static_cast<std::size_t>(2 * t + j)] = wrap(v + kSides[j]);
        }
    }

    Mesh& road = *mesh;
    // The mesh object is reused between rebuilds, so old indices are dropped before a possibly
    // shorter set of vertices goes in.
    road.Clear();
    road.SetVertices(std::move(vertices));
    road.SetUV(std::move(uvs));
    road.SetNormals(std::move(normals));
    // The submesh numbers follow the material order in AssignMaterials: 0 takes the road material,
    // 1 and 2 the underside material.
    road.SetSubMeshCount(3);
    road.SetTriangles(std::move(top), 0, false);
    road.SetTriangles(std::move(underside), 1, false);
    road.SetTriangles(std::move(sides), 2, false);
    road.RecalculateBounds();
}
