#pragma once
// MeshRenderer: draws its object's MeshFilter mesh, sub-mesh i with material i. Sub-meshes without a
// material are not drawn; materials beyond the sub-meshes are not used.
//
// Each material is shared (an asset that many renderers draw with) until code asks for the
// renderer's own: GetMaterial() copies the shared material once, and from then on this renderer
// draws with the copy, so tinting or tiling it changes no other object.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer final : public Component {
    ENGINE_OBJECT(MeshRenderer, Component, "Engine.MeshRenderer")
public:
    static void Bind(TypeBuilder<MeshRenderer>& type);

    // The first shared material, or none.
    Material* GetSharedMaterial() const;
    // Makes `material` the first shared material (adding a slot when there is none); an own copy of
    // the previous one is dropped.
    void SetSharedMaterial(Ref<Material> material);
    std::vector<Material*> GetSharedMaterials() const;
    // One shared material per sub-mesh, in sub-mesh order; own copies are dropped.
    void SetSharedMaterials(const std::vector<Ref<Material>>& materials);

    // The renderer's own copy of the first material, made on first use; none without a material.
    Material* GetMaterial();
    // Own copies of every material.
    std::vector<Material*> GetMaterials();
    int MaterialCount() const { return static_cast<int>(materials_.size()); }
    // What sub-mesh `index` is drawn with: the own copy once made, else the shared material; none
    // for an index without a material.
    Material* DrawnMaterial(int index) const;

    // The mesh drawn: the one of the MeshFilter on the same object, or none.
    Mesh* GetMesh() const;
    // The mesh's box in world space; the zero box without a mesh.
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;

    // Brings the slots in line with the serialised shared materials, which loading writes directly.
    void SyncSlots() const;
    static void Copy(MeshRenderer& clone, const MeshRenderer& original, const CloneMap& map);
    static Bounds BoundsIn(const Mesh& mesh, const Matrix4x4& localToWorld);

    std::vector<Ref<Material>> materials_;
    mutable std::vector<MaterialSlot> slots_;
    mutable Ref<MeshFilter> filter_;  // found on first use
    // The world box, and the mesh and transform it was worked out for.
    struct KeptBounds {
        Bounds world;
        ObjectId mesh;
        std::uint64_t meshVersion = 0;
        std::uint32_t transformVersion = 0;
    };
    mutable KeptBounds bounds_;
    std::size_t registryIndex_ = 0;
};

} // namespace engine
