/*
 * Holds indexed triangle geometry and keeps its lists consistent: setters test their input against
 * the current state before changing a member, so a rejected argument leaves the mesh as it was.
 * Positions go in first, because attributes and indices are both checked against the vertex count.
 * Edits end by raising the version counter, which tells a renderer that its upload is stale.
 * Loaded data is written straight to the members and then passed once through the same setters.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace engine {

Mesh* Mesh::Create() { return Asset::Create<Mesh>(); }

void Mesh::Bind(TypeBuilder<Mesh>& type) {
    type.Field("vertices", &Mesh::vertices_)
        .Field("normals", &Mesh::normals_)
        .Field("uv", &Mesh::uv_)
        .Field("colors", &Mesh::colors_)
        .Field("subMeshes", &Mesh::subMeshes_)
        .AfterLoad(&Mesh::ValidateLoaded);
}

// Moves the loaded lists out, resets the mesh and feeds them back through the setters, so a file
// with mismatched lists throws from here. They must be moved out first, since Clear() would empty
// them.
void Mesh::ValidateLoaded() {
    std::vector<std::vector<std::uint32_t>> subMeshes = std::move(subMeshes_);
    std::vector<Vector3> vertices = std::move(vertices_);
    std::vector<Vector3> normals = std::move(normals_);
    std::vector<Vector2> uv = std::move(uv_);
    std::vector<Color> colors = std::move(colors_);
    Clear();
    // After Clear() no index is left to object, so any vertex count is accepted here; the calls
    // below are measured against it.
    SetVertices(std::move(vertices));
    SetNormals(std::move(normals));
    SetUV(std::move(uv));
    SetColors(std::move(colors));
    // A file without sub-meshes still gets one empty sub-mesh, as SetSubMeshCount refuses 0.
    SetSubMeshCount(static_cast<int>(std::max<std::size_t>(subMeshes.size(), 1)));
    // Passing false avoids a pass over all vertices for each sub-mesh; the box is computed once at
    // the end.
    for (std::size_t i = 0; i < subMeshes.size(); ++i) SetTriangles(std::move(subMeshes[i]), static_cast<int>(i), false);
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

// Leaves the bounds as they were; RecalculateBounds() or SetTriangles() with its default flag
// brings them up to date.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    for (std::size_t i = 0; i < subMeshes_.size(); ++i) {
        const auto& indices = subMeshes_[i];
        auto highest = std::max_element(indices.begin(), indices.end());
        // For an empty list max_element returns end(), so a sub-mesh without indices accepts any
        // count. With a highest index of 5, six vertices pass and five throw.
        if (highest != indices.end() && *highest >= vertices.size())
            throw std::invalid_argument(fmt::format("mesh '{}': {} vertices are too few for sub-mesh {}, which uses "
                                                    "vertex {}; clear the mesh first",
                                                    GetName(), vertices.size(), i, *highest));
    }
    vertices_ = std::move(vertices);
    // An empty list means the attribute is absent and must stay empty; growing from 3 to 5
    // vertices pads a present one by two entries.
    if (!normals_.empty()) normals_.resize(vertices_.size());
    if (!uv_.empty()) uv_.resize(vertices_.size());
    if (!colors_.empty()) colors_.resize(vertices_.size(), Color(0, 0, 0, 0));
    Touch();
}

template <class T>
void Mesh::SetAttribute(std::vector<T>& target, std::vector<T> values, const char* what) {
    // An empty list passes whatever the vertex count, which is how an attribute is removed.
    if (!values.empty() && values.size() != vertices_.size())
        throw std::invalid_argument(fmt::format("mesh '{}' has {} vertices but {} {} were given", GetName(),
                                                vertices_.size(), values.size(), what));
    target = std::move(values);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) { SetAttribute(normals_, std::move(normals), "normals"); }
void Mesh::SetUV(std::vector<Vector2> uv) { SetAttribute(uv_, std::move(uv), "texture coordinates"); }
void Mesh::SetColors(std::vector<Color> colors) { SetAttribute(colors_, std::move(colors), "colours"); }

void Mesh::SetSubMeshCount(int count) {
    if (count < 1)
        throw std::invalid_argument(fmt::format("mesh '{}': sub-mesh count {} is below 1", GetName(), count));
    subMeshes_.resize(static_cast<std::size_t>(count));
    Touch();
}

void Mesh::CheckSubMesh(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount())
        throw std::out_of_range(
            fmt::format("mesh '{}' has {} sub-meshes, no sub-mesh {}", GetName(), SubMeshCount(), subMesh));
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    CheckSubMesh(subMesh);
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh, bool recalculateBounds) {
    CheckSubMesh(subMesh);
    if (indices.size() % 3 != 0)
        throw std::invalid_argument(fmt::format("mesh '{}' sub-mesh {}: {} indices are not whole triangles",
                                                GetName(), subMesh, indices.size()));
    // Every index is tested before the old list is replaced; RecalculateNormals later reads
    // vertices by these indices without a check.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices_.size())
            throw std::invalid_argument(fmt::format("mesh '{}' sub-mesh {}: index {} at {} is not below the vertex "
                                                    "count {}",
                                                    GetName(), subMesh, indices[i], i, vertices_.size()));
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    if (recalculateBounds) RecalculateBounds();
    // RecalculateBounds() has its own Touch(), so one call can raise the version by two. Compare
    // versions for inequality, not for a step of one.
    Touch();
}

int Mesh::TotalIndexCount() const {
    std::size_t total = 0;
    for (const auto& indices : subMeshes_) total += indices.size();
    return static_cast<int>(total);
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from the first vertex keeps the origin out of the box: vertices at x = 2 and x
        // = 5 give 2 to 5, not 0 to 5.
        Vector3 min = vertices_.front();
        Vector3 max = min;
        for (const Vector3& v : vertices_) {
            min = Vector3::Min(min, v);
            max = Vector3::Max(max, v);
        }
        bounds_.SetMinMax(min, max);
    }
    Touch();
}

// Sums over all sub-meshes before dividing, so a vertex used by two sub-meshes is smoothed across
// their border.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size());
    for (const auto& indices : subMeshes_) {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // The cross product's length is twice the triangle's area, which gives the weighting.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    // Divided by its own length rather than Normalized(), whose 1e-5 cut-off would zero the normals
    // of a small but well-formed mesh.
    for (Vector3& n : sums) {
        const float length = n.Magnitude();
        // The sum is zero for a vertex in no triangle or one whose faces cancel out; the test
        // avoids dividing by zero.
        n = length > 0.0f ? n / length : Vector3::zero;
    }
    normals_ = std::move(sums);
    Touch();
}

} // namespace engine
