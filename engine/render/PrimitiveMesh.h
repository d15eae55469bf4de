#pragma once
// PrimitiveMesh: shows one of the shared primitive shapes (Primitives.h) through its object's
// MeshFilter, so that authored scenes and templates can be built of boxes, spheres, cylinders,
// capsules, planes and cones without a mesh file each:
//
//     { "type": "Engine.PrimitiveMesh", "fields": { "shape": "Cylinder" } }
//
// The mesh is set when the component wakes and whenever the shape changes after that.

#include "engine/core/Component.h"
#include "engine/render/Primitives.h"

namespace engine {

class PrimitiveMesh final : public Component {
    ENGINE_OBJECT(PrimitiveMesh, Component, "Engine.PrimitiveMesh")
public:
    static void Bind(TypeBuilder<PrimitiveMesh>& type);

    PrimitiveType GetShape() const { return shape_; }
    void SetShape(PrimitiveType shape);

private:
    void Awake() override;
    void Apply();

    PrimitiveType shape_ = PrimitiveType::Box;
    bool awake_ = false;
};

} // namespace engine
