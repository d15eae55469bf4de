#pragma once
// MeshFilter: which mesh its scene object shows; a MeshRenderer on the same object draws it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
    ENGINE_OBJECT(MeshFilter, Component, "Engine.MeshFilter")
public:
    static void Bind(TypeBuilder<MeshFilter>& type) { type.Field("mesh", &MeshFilter::mesh_).RunsWhileEdited(); }

    // The mesh, or none when unset or destroyed. Edits to it show at the next frame.
    Mesh* GetMesh() const { return mesh_.Get(); }
    void SetMesh(Ref<Mesh> mesh) { mesh_ = mesh; }

private:
    Ref<Mesh> mesh_;
};

} // namespace engine
