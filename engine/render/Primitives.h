#pragma once
// Primitives: the low-poly shapes the game's world is built from, made in code. Every face has its
// own vertices, so the shapes are flat-shaded, and every mesh is centred on the origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2, along y
//   Capsule   diameter 1, height 2 from tip to tip, along y
//   Plane     10 x 10 in the x-z plane, facing up, texture coordinates 0..1 across it
//   Cone      base diameter 1 at y = -0.5, tip at y = 0.5

#include <string>

#include "engine/render/Mesh.h"

namespace engine {

class SceneObject;

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Cone };
inline constexpr int kPrimitiveTypeCount = 6;

class Primitives {
public:
    // Replaces the mesh's contents with the shape.
    static void Build(PrimitiveType type, Mesh& mesh);
    // A new mesh of the shape, owned by the asset store.
    static Mesh* Create(PrimitiveType type);
    // The running app's one mesh of the shape, shared by every primitive object; do not edit it.
    static Mesh* Shared(PrimitiveType type);
    // A new scene object with a mesh filter holding the shared mesh and a mesh renderer drawing it
    // with the app's white lit material; named after the shape unless a name is given.
    static SceneObject* CreateObject(PrimitiveType type, std::string name = {});
    // "Box", "Sphere", ...
    static const char* Name(PrimitiveType type);
};

} // namespace engine
