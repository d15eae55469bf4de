#pragma once
// RoadMeshCreator: the road drawn along its object's path — a slab `roadWidth` either side of the
// path and `thickness` deep, with a top (sub-mesh 0), an underside (1) and two sides (2) — kept in a
// child "Road Mesh Holder" with a non-convex mesh collider for the path detector's ray. It rebuilds
// before its first frame and whenever the path changes, then asks the generator on its object to
// move the start and finish objects onto the new ends.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "quorvel/pathgen/PathSceneTool.h"

class RoadMeshCreator : public PathSceneTool {
    ENGINE_OBJECT(RoadMeshCreator, PathSceneTool, "RoadMeshCreator")

public:
    static void Bind(engine::TypeBuilder<RoadMeshCreator>& type);

    // Road settings: each edge lies |roadWidth| from the path; thickness is 0 to 500.
    float roadWidth = 6.0f;
    float thickness = 250.0f;
    // Keep the surface level across the road (along the path's up) instead of following its banking.
    bool flattenSurface = false;
    // Material settings: the surface, and the underside and sides; tiling of the surface texture.
    engine::Ref<engine::Material> roadMaterial;
    engine::Ref<engine::Material> undersideMaterial;
    float textureTilingx = 1.0f;
    float textureTilingy = 1.0f;
    engine::Ref<engine::SceneObject> meshHolder;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::Mesh> mesh;
    engine::Ref<engine::PathComponent> PD;

    void PathUpdated() override;
    void AssignMeshComponents();
    void AssignMaterials();
    // Throws std::invalid_argument naming a road setting that is out of range.
    void CreateRoadMesh();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void CheckSettings() const;

    engine::Ref<engine::Mesh> madeMesh_;  // the mesh this road made, if it made one
};
