#pragma once
// What a body meets on a triangle mesh: boxes and hulls take a separating-axis contact against each
// triangle of their own, and contacts with a mesh are smoothed across the edges between its triangles.

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace engine::physics_detail {

// Makes the box- and hull-against-triangle algorithm for a box or hull that has its polyhedral
// features; other shapes get the algorithm of `general`.
struct HullTriangleCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit HullTriangleCreateFunc(btCollisionAlgorithmCreateFunc* general) : general(general) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* hull,
                                                   const btCollisionObjectWrapper* triangle) override;
    btCollisionAlgorithmCreateFunc* general;
};

// A body sliding or resting on a mesh meets the edges between its triangles; contacts there get the
// normal of the face they lie on, so bodies neither bump along nor catch on the seams. The
// simulation calls this for contacts with objects flagged for it, those whose shape is a mesh; the
// mesh is always the second object of such a contact.
bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* convex, int, int,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle);

// Flags the object for SmoothMeshEdges when its shape is a mesh, and clears the flag otherwise.
void FlagMeshContacts(btCollisionObject& object);

} // namespace engine::physics_detail
