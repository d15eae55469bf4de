#pragma once
// Mesh: triangles built or loaded at run time — vertex positions with optional normals, texture
// coordinates and colours, and one or more sub-meshes, each a list of 32-bit vertex indices drawn
// with its own material. Plain data; the renderer uploads it and uploads again whenever Version() moves.
//
// Every attribute list is either empty or holds one entry per vertex. A triangle's front face is the
// side from which its corners run clockwise; its normal is Cross(b - a, c - a).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh : public Asset {
    ENGINE_OBJECT(Mesh, Asset, "Engine.Mesh")
public:
    static void Bind(TypeBuilder<Mesh>& type);
    // An empty mesh with one empty sub-mesh.
    Mesh() = default;

    // An empty mesh owned by the asset store.
    static Mesh* Create();

    // Removes every vertex, attribute and index and leaves one empty sub-mesh.
    void Clear();

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& GetVertices() const { return vertices_; }
    // Replaces the positions. Attribute lists that are not empty are cut or padded (with zeros) to
    // the new count; indices that would point past the new count throw std::invalid_argument, so
    // shrink a mesh by calling Clear() first.
    void SetVertices(std::vector<Vector3> vertices);

    const std::vector<Vector3>& GetNormals() const { return normals_; }
    const std::vector<Vector2>& GetUV() const { return uv_; }
    const std::vector<Color>& GetColors() const { return colors_; }
    // Replace an attribute; the list must be empty or have VertexCount() entries, else
    // std::invalid_argument.
    void SetNormals(std::vector<Vector3> normals);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Sets the number of sub-meshes (at least 1); new ones start empty, dropped ones lose their indices.
    void SetSubMeshCount(int count);
    // The indices of a sub-mesh, three per triangle; an index outside 0..SubMeshCount()-1 throws
    // std::out_of_range.
    const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
    // Replaces the indices of a sub-mesh. Throws std::invalid_argument when the count is not a
    // multiple of 3 or an index is not below VertexCount(); the mesh is then unchanged.
    // Bounds are recomputed unless `recalculateBounds` is false.
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh, bool recalculateBounds = true);
    // Every sub-mesh's indices, in sub-mesh order.
    int TotalIndexCount() const;

    // The box around the vertices as last computed or set.
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds);
    // The smallest box around every vertex; an empty mesh gets the zero box.
    void RecalculateBounds();
    // Smooth normals from the triangles of every sub-mesh: each vertex gets the sum of the normals
    // of the triangles that use it, weighted by their area, made unit length. Vertices in no
    // triangle get zero. Vertices are not merged, so split vertices give hard edges.
    void RecalculateNormals();

    // Changes on every edit, so a renderer can tell its upload is stale.
    std::uint64_t Version() const { return version_; }

private:
    template <class T>
    void SetAttribute(std::vector<T>& target, std::vector<T> values, const char* what);
    void CheckSubMesh(int subMesh) const;
    void Touch() { ++version_; }
    // Loaded data gets the checks the setters make, then its bounds.
    void ValidateLoaded();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

} // namespace engine
