#pragma once
// What a body meets on a triangle mesh: boxes and hulls take a separating-axis contact against each
// triangle of their own, and contacts with a mesh are smoothed across the edges between its triangles.

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btDiscreteCollisionDetectorInterface.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

namespace engine::physics_detail {

using ContactResult = btDiscreteCollisionDetectorInterface::Result;

// Contacts of a box of half extents `half` at `boxPose` with the triangle of `corners` at
// `trianglePose`, by separating axes, reported as points on the triangle with the normal from the
// triangle toward the box and the depth negative where they overlap. Points of the touching face up
// to `threshold` apart are reported too; nothing when an axis separates them. Allocates nothing.
void BoxTriangleContacts(const btVector3& half, const btTransform& boxPose, const btVector3 corners[3],
                         const btTransform& trianglePose, btScalar threshold, ContactResult& result);

// Buffers the general test keeps between calls, so that it allocates only while they grow.
struct HullTriangleScratch {
    btConvexPolyhedron face;
    btVertexArray incident;
    btVertexArray clipped;
};

// The same for any convex hull with its polyhedral features, by the general separating-axis test.
void HullTriangleContacts(const btConvexPolyhedron& hull, const btTransform& hullPose, const btVector3 corners[3],
                          const btTransform& trianglePose, btScalar threshold, HullTriangleScratch& scratch,
                          ContactResult& result);

// Makes the box- and hull-against-triangle algorithm for a box, or a hull that has its polyhedral
// features; other shapes get the algorithm of `general`. One serves one world, stepped on one thread.
struct HullTriangleCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit HullTriangleCreateFunc(btCollisionAlgorithmCreateFunc* general) : general(general) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* hull,
                                                   const btCollisionObjectWrapper* triangle) override;
    btCollisionAlgorithmCreateFunc* general;
    HullTriangleScratch scratch;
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
