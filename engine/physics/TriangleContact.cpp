#include "engine/physics/TriangleContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <initializer_list>

namespace engine::physics_detail {
namespace {

// A triangle clipped by the four sides of a box face keeps at most seven corners.
constexpr int kMaxClipped = 8;

// Edges closer to parallel than this give no axis of their own; the face axes cover them.
constexpr btScalar kParallelEdges = btScalar(1e-10);

// Keeps the part of the convex polygon `in` where `sign * p[axis] <= limit`, walking its edges as
// the general clipping does, and gives the number of corners written to `out`.
int ClipToSide(const btVector3* in, int count, int axis, btScalar sign, btScalar limit, btVector3* out) {
    int made = 0;
    btVector3 start = in[count - 1];
    btScalar startDistance = sign * start[axis] - limit;
    for (int i = 0; i < count; ++i) {
        const btVector3& end = in[i];
        const btScalar endDistance = sign * end[axis] - limit;
        if (startDistance < 0) {
            if (endDistance < 0)
                out[made++] = end;
            else
                out[made++] = start.lerp(end, startDistance / (startDistance - endDistance));
        } else if (endDistance < 0) {
            out[made++] = start.lerp(end, startDistance / (startDistance - endDistance));
            out[made++] = end;
        }
        start = end;
        startDistance = endDistance;
    }
    return made;
}

// The closest points of the segments p + s * d and q + t * e (s and t in [0, 1]).
void ClosestOnSegments(const btVector3& p, const btVector3& d, const btVector3& q, const btVector3& e, btScalar& s,
                       btScalar& t) {
    const btVector3 r = p - q;
    const btScalar a = d.dot(d), b = d.dot(e), c = e.dot(e), f = e.dot(r), g = d.dot(r);
    const btScalar denominator = a * c - b * b;
    s = denominator > SIMD_EPSILON * a * c ? btClamped((b * f - c * g) / denominator, btScalar(0), btScalar(1)) : 0;
    t = (b * s + f) / c;
    if (t < 0) {
        t = 0;
        s = btClamped(-g / a, btScalar(0), btScalar(1));
    } else if (t > 1) {
        t = 1;
        s = btClamped((b - g) / a, btScalar(0), btScalar(1));
    }
}

// The triangle as a two-sided flat polyhedron, written into buffers that keep their size between
// calls. Its inner box and sphere are its centre, which lies inside it; they only serve to skip
// axes early.
void SetFace(btConvexPolyhedron& face, const btVector3* corners, const btVector3& normal) {
    face.m_vertices.resize(3);
    face.m_uniqueEdges.resize(3);
    for (int i = 0; i < 3; ++i) {
        face.m_vertices[i] = corners[i];
        face.m_uniqueEdges[i] = (corners[(i + 1) % 3] - corners[i]).normalized();
    }
    face.m_faces.resize(2);
    const btScalar offset = -normal.dot(corners[0]);
    for (int side = 0; side < 2; ++side) {
        btFace& polygon = face.m_faces[side];
        polygon.m_indices.resize(3);
        const btScalar sign = side == 0 ? 1 : -1;
        for (int i = 0; i < 3; ++i) {
            polygon.m_indices[i] = side == 0 ? i : 2 - i;
            polygon.m_plane[i] = sign * normal[i];
        }
        polygon.m_plane[3] = sign * offset;
    }
    face.m_localCenter = (corners[0] + corners[1] + corners[2]) / 3;
    face.mC = face.m_localCenter;
    face.m_extents.setValue(0, 0, 0);
    face.mE.setValue(0, 0, 0);
    face.m_radius = 0;
}

// Passes on the contacts that lie on the triangle, give or take `slack`. The general test's contact
// between crossing edges works on the edges' whole lines, and where those cross off the triangle it
// lands there, metres from where the bodies meet.
class OnTriangle final : public ContactResult {
public:
    OnTriangle(ContactResult& out, const btVector3* corners, btScalar slack) : out_(out), corners_(corners) {
        normal_ = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        slack_ = slack * normal_.length();
    }
    void setShapeIdentifiersA(int part, int index) override { out_.setShapeIdentifiersA(part, index); }
    void setShapeIdentifiersB(int part, int index) override { out_.setShapeIdentifiersB(part, index); }
    void addContactPoint(const btVector3& normal, const btVector3& at, btScalar depth) override {
        for (int i = 0; i < 3; ++i) {
            const btVector3 edge = corners_[(i + 1) % 3] - corners_[i];
            if (edge.cross(at - corners_[i]).dot(normal_) < -slack_ * edge.length()) return;
        }
        out_.addContactPoint(normal, at, depth);
    }

private:
    ContactResult& out_;
    const btVector3* corners_;  // in world space
    btVector3 normal_;
    btScalar slack_;
};

// Boxes and hulls against one triangle of a mesh, by separating axes: the contact stays right when
// a box lies flat on a large triangle, where the general convex test loses it and the box sinks.
class HullTriangleAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    HullTriangleAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* hull,
                          const btCollisionObjectWrapper* triangle, HullTriangleScratch& scratch)
        : btActivatingCollisionAlgorithm(info, hull, triangle), manifold_(info.m_manifold), scratch_(scratch) {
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
        const btCollisionShape& shape = *hullWrap->getCollisionShape();
        const btVector3* corners = static_cast<const btTriangleShape&>(*triangleWrap->getCollisionShape()).m_vertices1;
        const btScalar threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
            BoxTriangleContacts(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(),
                                hullWrap->getWorldTransform(), corners, triangleWrap->getWorldTransform(), threshold,
                                *result);
        else
            HullTriangleContacts(*static_cast<const btPolyhedralConvexShape&>(shape).getConvexPolyhedron(),
                                 hullWrap->getWorldTransform(), corners, triangleWrap->getWorldTransform(), threshold,
                                 scratch_, *result);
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
    btPersistentManifold* manifold_;
    bool ownsManifold_ = false;
    HullTriangleScratch& scratch_;
};

} // namespace

void BoxTriangleContacts(const btVector3& half, const btTransform& boxPose, const btVector3 corners[3],
                         const btTransform& trianglePose, btScalar threshold, ContactResult& result) {
    // In the box's own frame the box is centred and aligned with the axes.
    const btTransform toBox = boxPose.inverseTimes(trianglePose);
    btVector3 polygon[2][kMaxClipped];
    btVector3* v = polygon[0];
    for (int i = 0; i < 3; ++i) v[i] = toBox * corners[i];
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const btVector3 normal = edges[0].cross(v[2] - v[0]);
    if (normal.length2() <= SIMD_EPSILON) return;
    const btVector3 away = -(v[0] + v[1] + v[2]) / 3;  // from the triangle's centre to the box's

    // The candidate axes in the order they are weighed: the box's faces, the triangle's, then the
    // pairs of a box edge and a triangle edge.
    btVector3 axes[3 + 1 + 9];
    int pairs[3 + 1 + 9];  // the pair of edges as 3 * box axis + triangle edge, or -1 for a face
    int candidates = 0;
    for (int i = 0; i < 3; ++i) {
        axes[candidates].setValue(0, 0, 0);
        axes[candidates][i] = 1;
        pairs[candidates++] = -1;
    }
    axes[candidates] = normal.normalized();
    pairs[candidates++] = -1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            btVector3 along(0, 0, 0);
            along[i] = 1;
            const btVector3 cross = along.cross(edges[j]);
            const btScalar length2 = cross.length2();
            if (length2 <= kParallelEdges * edges[j].length2()) continue;
            axes[candidates] = cross / btSqrt(length2);
            pairs[candidates++] = 3 * i + j;
        }
    }

    // The axis of least overlap, facing from the triangle toward the box; a later one wins only by
    // a smaller overlap. Any axis along which they do not overlap separates them.
    btScalar least = BT_LARGE_FLOAT;
    btVector3 axis(0, 0, 0);
    int pair = -1;
    for (int k = 0; k < candidates; ++k) {
        btVector3 direction = axes[k];
        if (direction.dot(away) < 0) direction = -direction;
        const btScalar reach = half.dot(direction.absolute());
        const btScalar a = direction.dot(v[0]), b = direction.dot(v[1]), c = direction.dot(v[2]);
        const btScalar overlap = btMin(reach - btMin(a, btMin(b, c)), btMax(a, btMax(b, c)) + reach);
        if (overlap < 0) return;
        if (overlap < least) {
            least = overlap;
            axis = direction;
            pair = pairs[k];
        }
    }
    const btMatrix3x3& basis = boxPose.getBasis();
    const btVector3 worldAxis = basis * axis;

    // Edges crossing: the box's edge that reaches furthest toward the triangle meets the triangle's.
    if (pair >= 0) {
        const int boxEdge = pair / 3, triangleEdge = pair % 3;
        btVector3 start;
        for (int k = 0; k < 3; ++k) start[k] = axis[k] > 0 ? -half[k] : half[k];
        start[boxEdge] = -half[boxEdge];
        btVector3 span(0, 0, 0);
        span[boxEdge] = 2 * half[boxEdge];
        btScalar s, t;
        ClosestOnSegments(start, span, v[triangleEdge], edges[triangleEdge], s, t);
        result.addContactPoint(worldAxis, boxPose * (v[triangleEdge] + edges[triangleEdge] * t), -least);
    }

    // The triangle clipped to the sides of the box face that looks toward it; its corners that lie
    // within the threshold of that face are the contacts.
    int face = 0;
    for (int k = 1; k < 3; ++k)
        if (btFabs(axis[k]) > btFabs(axis[face])) face = k;
    int count = 3;
    int in = 0;
    for (int k = 1; k < 3 && count > 0; ++k) {
        const int side = (face + k) % 3;
        for (const btScalar sign : {btScalar(1), btScalar(-1)}) {
            count = ClipToSide(polygon[in], count, side, sign, half[side], polygon[1 - in]);
            in = 1 - in;
            if (count == 0) break;
        }
    }
    const btScalar outward = axis[face] > 0 ? -1 : 1;
    for (int i = 0; i < count; ++i) {
        const btVector3& point = polygon[in][i];
        const btScalar depth = outward * point[face] - half[face];
        if (depth <= threshold) result.addContactPoint(worldAxis, boxPose * point, depth);
    }
}

void HullTriangleContacts(const btConvexPolyhedron& hull, const btTransform& hullPose, const btVector3 corners[3],
                          const btTransform& trianglePose, btScalar threshold, HullTriangleScratch& scratch,
                          ContactResult& result) {
    const btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    if (normal.length2() <= SIMD_EPSILON) return;
    SetFace(scratch.face, corners, normal.normalized());
    const btVector3 placed[3] = {trianglePose * corners[0], trianglePose * corners[1], trianglePose * corners[2]};
    OnTriangle onTriangle(result, placed, threshold);
    btVector3 axis;
    if (!btPolyhedralContactClipping::findSeparatingAxis(hull, scratch.face, hullPose, trianglePose, axis,
                                                         onTriangle))
        return;
    scratch.incident.resize(0);
    for (const btVector3& corner : placed) scratch.incident.push_back(corner);
    scratch.clipped.resize(0);
    btPolyhedralContactClipping::clipFaceAgainstHull(axis, hull, hullPose, scratch.incident, scratch.clipped,
                                                     -BT_LARGE_FLOAT, threshold, onTriangle);
}

btCollisionAlgorithm* HullTriangleCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                       const btCollisionObjectWrapper* hull,
                                                                       const btCollisionObjectWrapper* triangle) {
    const btCollisionShape* shape = hull->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE &&
        !static_cast<const btPolyhedralConvexShape*>(shape)->getConvexPolyhedron())
        return general->CreateCollisionAlgorithm(info, hull, triangle);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullTriangleAlgorithm));
    return new (memory) HullTriangleAlgorithm(info, hull, triangle, scratch);
}

bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* convex, int, int,
                     const btCollisionObjectWrapper* mesh, int meshPart, int meshTriangle) {
    // A contact along its face's own normal, as a body resting on the face has, has no edge to be
    // smoothed across: it skips the look-up of the triangle's edges, the costly part.
    constexpr btScalar kAlongFace = btScalar(1e-8);  // the square of the sine of the angle allowed
    if (mesh->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        const btVector3* corners = static_cast<const btTriangleShape*>(mesh->getCollisionShape())->m_vertices1;
        const btVector3 face =
            mesh->getWorldTransform().getBasis() * (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        const btScalar length2 = face.length2();
        if (length2 > SIMD_EPSILON && face.cross(point.m_normalWorldOnB).length2() <= kAlongFace * length2)
            return true;
    }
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
