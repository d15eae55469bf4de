/*
 * Keeps the list of shared materials, which is the serialised truth, matched by a list of slots
 * that may hold own copies, and works out the mesh and world box to draw. Slots can lag behind the
 * materials, so methods that read slots call SyncSlots() first. The slots, the found filter and
 * the world box are caches that const methods refresh. Enabling and disabling add the renderer to
 * the render system and remove it.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Only the shared materials are registered as a field, so Copy is what carries own copies over to
// a clone.
void MeshRenderer::Bind(TypeBuilder<MeshRenderer>& type) {
    type.Field("materials", &MeshRenderer::materials_).Copier(&MeshRenderer::Copy).RunsWhileEdited();
}

void MeshRenderer::Copy(MeshRenderer& clone, const MeshRenderer& original, const CloneMap&) {
    // The original's slots may be out of date, and assigning them clones each own copy, so the two
    // renderers never edit the same one.
    original.SyncSlots();
    clone.slots_ = original.slots_;
}

// Afterwards there is one slot per material. Going from one slot to three materials checks slot 0,
// then appends slots 1 and 2. SetShared is called only on a difference because it destroys the own
// copy, which would otherwise be lost on every sync.
void MeshRenderer::SyncSlots() const {
    if (slots_.size() > materials_.size()) slots_.resize(materials_.size());
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (i == slots_.size())
            slots_.emplace_back(materials_[i]);
        else if (slots_[i].GetShared() != materials_[i].Get())
            slots_[i].SetShared(materials_[i]);
    }
}

Material* MeshRenderer::GetSharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().Get(); }

void MeshRenderer::SetSharedMaterial(Ref<Material> material) {
    if (materials_.empty())
        materials_.push_back(material);
    else
        materials_.front() = material;
    SyncSlots();
    // SyncSlots() leaves the slot alone when the same material is set again, so this call is what
    // drops the own copy in that case.
    slots_.front().SetShared(material);
}

std::vector<Material*> MeshRenderer::GetSharedMaterials() const {
    std::vector<Material*> out;
    // Missing materials stay in the list as null, so positions still match sub-mesh indices.
    for (const Ref<Material>& material : materials_) out.push_back(material.Get());
    return out;
}

void MeshRenderer::SetSharedMaterials(const std::vector<Ref<Material>>& materials) {
    materials_ = materials;
    // Clearing first drops own copies even where the material at that position is unchanged.
    slots_.clear();
    SyncSlots();
}

Material* MeshRenderer::GetMaterial() {
    if (materials_.empty()) return nullptr;
    SyncSlots();
    return slots_.front().Get();
}

std::vector<Material*> MeshRenderer::GetMaterials() {
    SyncSlots();
    std::vector<Material*> out;
    for (MaterialSlot& slot : slots_) out.push_back(slot.Get());
    return out;
}

Material* MeshRenderer::DrawnMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(materials_.size())) return nullptr;
    SyncSlots();
    return slots_[static_cast<std::size_t>(index)].Current();
}

Mesh* MeshRenderer::GetMesh() const {
    // The filter found last stays the object's first while it lives: components are only appended.
    const MeshFilter* filter = filter_.Get();
    // Nothing is remembered when no filter is found, so one added later is picked up on the next
    // call.
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        filter_ = const_cast<MeshFilter*>(filter);
    }
    return filter ? filter->GetMesh() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = GetMesh();
    if (!mesh) return Bounds(GetTransform().GetPosition(), Vector3::zero);
    // Worked out again only after the transform or the mesh changed.
    const Transform& transform = GetTransform();
    // The mesh id is compared as well because two meshes can have the same version number. A
    // mesh's version starts at 1 and the kept one at 0, so the first call computes the box.
    if (bounds_.mesh == mesh->Id() && bounds_.meshVersion == mesh->Version() &&
        bounds_.transformVersion == transform.Version())
        return bounds_.world;
    bounds_.world = BoundsIn(*mesh, transform.LocalToWorldMatrix());
    bounds_.mesh = mesh->Id();
    bounds_.meshVersion = mesh->Version();
    bounds_.transformVersion = transform.Version();
    return bounds_.world;
}

Bounds MeshRenderer::BoundsIn(const Mesh& mesh, const Matrix4x4& m) {
    const Bounds& local = mesh.GetBounds();
    // The box of the eight transformed corners, found per axis from the absolute matrix.
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    // Half-sizes (1, 1, 1) turned 45 degrees about z give about 0.707 + 0.707 = 1.414 along x and
    // y, and 1 along z. Translation affects only the centre.
    for (int row = 0; row < 3; ++row) {
        extents[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    }
    Bounds world;
    world.center = center;
    world.extents = extents;
    return world;
}

void MeshRenderer::OnEnable() {
    if (RenderSystem* system = RenderSystem::FindOrMake()) system->Add(*this);
}

void MeshRenderer::OnDisable() {
    // Uses Find() so that disabling never creates a render system just to leave it.
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(*this);
}

} // namespace engine
