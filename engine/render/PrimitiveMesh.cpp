/*
 * Points the object's MeshFilter at the shared mesh for the chosen shape. Until Awake() a new
 * shape is only recorded; from then on SetShape() applies it at once.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void PrimitiveMesh::Bind(TypeBuilder<PrimitiveMesh>& type) {
    RegisterEnum<PrimitiveType>({{"Box", PrimitiveType::Box},
                                 {"Sphere", PrimitiveType::Sphere},
                                 {"Cylinder", PrimitiveType::Cylinder},
                                 {"Capsule", PrimitiveType::Capsule},
                                 {"Plane", PrimitiveType::Plane},
                                 {"Cone", PrimitiveType::Cone}});
    // Bound through its accessors, so a shape set by way of the property also updates the filter
    // once awake.
    type.Requires<MeshFilter>().Property("shape", &PrimitiveMesh::GetShape, &PrimitiveMesh::SetShape).RunsWhileEdited();
}

void PrimitiveMesh::SetShape(PrimitiveType shape) {
    shape_ = shape;
    // Before waking the component may still be loading, with its object's other components not yet in place.
    if (awake_) Apply();
}

void PrimitiveMesh::Awake() {
    awake_ = true;
    Apply();
}

void PrimitiveMesh::Apply() {
    // Without a MeshFilter only the shape is remembered.
    if (MeshFilter* filter = GetComponent<MeshFilter>()) filter->SetMesh(Primitives::Shared(shape_));
}

} // namespace engine
