// The box-against-triangle contact measured against the general separating-axis test it stands in
// for, run on the same box with its faces and edges.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/TriangleContact.h"

namespace {

using engine::physics_detail::BoxTriangleContacts;
using engine::physics_detail::ContactResult;
using engine::physics_detail::HullTriangleContacts;
using engine::physics_detail::HullTriangleScratch;

struct Point {
    btVector3 normal;
    btVector3 at;
    btScalar depth;
};

struct Recorder final : ContactResult {
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal, const btVector3& at, btScalar depth) override {
        points.push_back({normal, at, depth});
    }
    btScalar Deepest() const {
        btScalar deepest = BT_LARGE_FLOAT;
        for (const Point& point : points) deepest = std::min(deepest, point.depth);
        return deepest;
    }
    std::vector<Point> points;
};

const btVector3 kHalf(0.4f, 0.25f, 0.4f);
constexpr btScalar kThreshold = 0.06f;  // what the simulation passes for a box of this size

// A large flat triangle at y = 0 under the origin, a small one, and a steep one.
const btVector3 kLarge[3] = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, -50}};
const btVector3 kSmall[3] = {{-0.2f, 0, -0.1f}, {0, 0, 0.2f}, {0.2f, 0, -0.1f}};
const btVector3 kSteep[3] = {{-2, -1, -2}, {-2, 1, 2}, {2, 1, -2}};

struct Case {
    const char* name;
    const btVector3* triangle;
    btVector3 at;
    btQuaternion turn;
    std::size_t points;  // how many contacts the box reports
};

bool OnTriangle(const btVector3& at, const btVector3* corners) {
    const btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    for (int i = 0; i < 3; ++i)
        if ((corners[(i + 1) % 3] - corners[i]).cross(at - corners[i]).dot(normal) < -1e-4f) return false;
    return true;
}

btQuaternion Turn(const btVector3& axis, float degrees) { return btQuaternion(axis.normalized(), degrees * SIMD_PI / 180); }

const Case kCases[] = {
    {"flat, sunk a little", kLarge, {-10, 0.24f, -10}, btQuaternion::getIdentity(), 4},
    {"flat, over the face by less than the threshold", kLarge, {0, 0.27f, 0}, btQuaternion::getIdentity(), 0},
    {"flat, turned about the up axis", kLarge, {-5, 0.23f, -8}, Turn({0, 1, 0}, 37), 4},
    {"far above", kLarge, {0, 5, 0}, btQuaternion::getIdentity(), 0},
    {"on one edge", kLarge, {0, 0.32f, 0}, Turn({1, 0, 0}, 45), 2},
    {"on one corner", kLarge, {0, 0.4f, 0}, Turn({1, 0, 1}, 50), 3},
    {"over the triangle's edge", kLarge, {-50, 0.24f, 0}, btQuaternion::getIdentity(), 4},
    {"flat over a triangle smaller than its face", kSmall, {0, 0.245f, 0}, btQuaternion::getIdentity(), 3},
    {"against a steep triangle", kSteep, {0.1f, 0.75f, -0.3f}, Turn({0, 0, 1}, 20), 5},
    {"tilted across the triangle's edge", kSmall, {0.25f, 0.2f, 0.1f}, Turn({1, 0.3f, -0.5f}, 70), 2},
};

TEST(TriangleContact, ABoxMeetsATriangleAsTheGeneralTestFinds) {
    btBoxShape box(kHalf);
    box.initializePolyhedralFeatures();
    const btTransform trianglePose = btTransform::getIdentity();
    HullTriangleScratch scratch;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const btTransform boxPose(c.turn, c.at);
        Recorder fast, general;
        BoxTriangleContacts(kHalf, boxPose, c.triangle, trianglePose, kThreshold, fast);
        HullTriangleContacts(*box.getConvexPolyhedron(), boxPose, c.triangle, trianglePose, kThreshold, scratch,
                             general);
        EXPECT_EQ(fast.points.size(), c.points);
        ASSERT_EQ(fast.points.empty(), general.points.empty());
        if (fast.points.empty()) continue;
        EXPECT_NEAR(fast.Deepest(), general.Deepest(), 1e-4f);
        for (const Point& point : fast.points) {
            EXPECT_NEAR(point.normal.dot(general.points[0].normal), 1, 1e-5f);
            // Each point lies on the triangle, with its depth its distance along the normal into the box.
            EXPECT_NEAR((point.at - c.triangle[0]).dot((c.triangle[1] - c.triangle[0])
                                                           .cross(c.triangle[2] - c.triangle[0])
                                                           .normalized()),
                        0, 1e-4f);
            EXPECT_LE(point.depth, kThreshold);
        }
        // The general test finds the same points; its contact between crossing edges, which works on
        // the edges' whole lines, is kept only where it lies on the triangle.
        EXPECT_EQ(general.points.size(), fast.points.size());
        for (const Point& expected : general.points) {
            EXPECT_TRUE(OnTriangle(expected.at, c.triangle));
            bool matched = false;
            for (const Point& point : fast.points)
                matched = matched || (point.at.distance(expected.at) < 1e-4f && std::fabs(point.depth - expected.depth) < 1e-4f);
            EXPECT_TRUE(matched) << expected.at.x() << " " << expected.at.y() << " " << expected.at.z() << " depth "
                                 << expected.depth;
        }
    }
}

TEST(TriangleContact, ADegenerateTriangleGivesNoContact) {
    const btVector3 line[3] = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    Recorder recorder;
    BoxTriangleContacts(kHalf, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), line,
                        btTransform::getIdentity(), kThreshold, recorder);
    EXPECT_TRUE(recorder.points.empty());
}

TEST(TriangleContact, TheTrianglesPoseIsHonoured) {
    // The same meeting, once with the triangle placed by its pose and once written where it ends up.
    const btTransform trianglePose(btQuaternion(btVector3(0, 0, 1), 0.3f), btVector3(2, -1, 0.5f));
    btVector3 placed[3];
    for (int i = 0; i < 3; ++i) placed[i] = trianglePose * kLarge[i];
    const btTransform boxPose(btQuaternion(btVector3(0, 0, 1), 0.3f), trianglePose * btVector3(-10, 0.24f, -10));
    Recorder posed, written;
    BoxTriangleContacts(kHalf, boxPose, kLarge, trianglePose, kThreshold, posed);
    BoxTriangleContacts(kHalf, boxPose, placed, btTransform::getIdentity(), kThreshold, written);
    ASSERT_EQ(posed.points.size(), 4u);
    ASSERT_EQ(posed.points.size(), written.points.size());
    for (std::size_t i = 0; i < posed.points.size(); ++i) {
        EXPECT_LT(posed.points[i].at.distance(written.points[i].at), 1e-4f);
        EXPECT_NEAR(posed.points[i].depth, -0.01f, 1e-4f);
    }
}

} // namespace
