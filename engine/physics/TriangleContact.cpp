#include "engine/physics/TriangleContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

namespace engine::physics_detail {
namespace {

// Boxes and hulls against one triangle of a mesh, by separating axes: the contact stays right when
// a box lies flat on a large triangle, where the general convex test loses it and the box sinks.
class HullTriangleAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    HullTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* hull,
                          const btCollisionObjectWrapper* triangle)
        : btActivatingCollisionAlgorithm(info, hull, triangle), manifold_(info.m_manifold) {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(hull->getCollisionObject(), triangle->getCollisionObject());
            ownsManifold_ = true;
        }
    }

    ~HullTriangleAlgorithm() override {
        if (ownsManifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* hullWrap, const btCollisionObjectWrapper* triangleWrap,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        result->setPersistentManifold(manifold_);
        const auto& hull =
            *static_cast<const btPolyhedralConvexShape&>(*hullWrap->getCollisionShape()).getConvexPolyhedron();
        const auto& triangle = static_cast<const btTriangleShape&>(*triangleWrap->getCollisionShape());
        const btVector3* corners = triangle.m_vertices1;
        const btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        if (normal.length2() > SIMD_EPSILON) {
            btConvexPolyhedron face = Face(corners, normal.normalized());
            btVector3 axis;
            const btTransform& hullPose = hullWrap->getWorldTransform();
            const btTransform& trianglePose = triangleWrap->getWorldTransform();
            if (btPolyhedralContactClipping::findSeparatingAxis(hull, face, hullPose, trianglePose, axis, *result)) {
                btVertexArray incident, scratch;
                for (int i = 0; i < 3; ++i) incident.push_back(trianglePose * corners[i]);
                const btScalar threshold =
                    manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
                btPolyhedralContactClipping::clipFaceAgainstHull(axis, hull, hullPose, incident, scratch,
                                                                 -BT_LARGE_FLOAT, threshold, *result);
            }
        }
        if (ownsManifold_) result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (ownsManifold_) manifolds.push_back(manifold_);
    }

private:
    // The triangle as a two-sided flat polyhedron. Its inner box and sphere are its centre, which
    // lies inside it; they only serve to skip axes early.
    static btConvexPolyhedron Face(const btVector3* corners, const btVector3& normal) {
        btConvexPolyhedron face;
        for (int i = 0; i < 3; ++i) {
            face.m_vertices.push_back(corners[i]);
            face.m_uniqueEdges.push_back((corners[(i + 1) % 3] - corners[i]).normalized());
        }
        const btScalar offset = -normal.dot(corners[0]);
        btFace front, back;
        front.m_indices.push_back(0);
        front.m_indices.push_back(1);
        front.m_indices.push_back(2);
        back.m_indices.push_back(2);
        back.m_indices.push_back(1);
        back.m_indices.push_back(0);
        for (int i = 0; i < 3; ++i) {
            front.m_plane[i] = normal[i];
            back.m_plane[i] = -normal[i];
        }
        front.m_plane[3] = offset;
        back.m_plane[3] = -offset;
        face.m_faces.push_back(front);
        face.m_faces.push_back(back);
        face.m_localCenter = (corners[0] + corners[1] + corners[2]) / 3;
        face.mC = face.m_localCenter;
        face.m_extents.setValue(0, 0, 0);
        face.mE.setValue(0, 0, 0);
        face.m_radius = 0;
        return face;
    }

    btPersistentManifold* manifold_;
    bool ownsManifold_ = false;
};

} // namespace

btCollisionAlgorithm* HullTriangleCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                       const btCollisionObjectWrapper* hull,
                                                                       const btCollisionObjectWrapper* triangle) {
    const auto* shape = static_cast<const btPolyhedralConvexShape*>(hull->getCollisionShape());
    if (!shape->getConvexPolyhedron()) return general->CreateCollisionAlgorithm(info, hull, triangle);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullTriangleAlgorithm));
    return new (memory) HullTriangleAlgorithm(info, hull, triangle);
}

bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* convex, int, int,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle) {
    btAdjustInternalEdgeContacts(point, mesh, convex, meshPart, meshTriangle);
    return true;
}

void FlagMeshContacts(btCollisionObject& object) {
    int flags = object.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (object.getCollisionShape() && object.getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object.setCollisionFlags(flags);
}

} // namespace engine::physics_detail
