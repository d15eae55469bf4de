// Sampling a Bézier path and walking it: measured length against exact values, queries by time and
// distance with each end-of-path rule, closest points, the frames along the path and world space.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"
#include "engine/runtime/App.h"
#include "math/MathTestUtil.h"

namespace {

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;
using testing::HasSubstr;

// Path from the origin along +z. With automatic controls on the same line the curve is straight,
// so a distance along it equals the z coordinate and expected values can be read off directly.
BezierPath Straight(float length) { return BezierPath({Vector3::zero, Vector3(0, 0, length)}); }

// One cubic segment from (r, 0, 0) to (0, 0, r) whose controls give the usual circle approximation.
BezierPath QuarterCircle(float r) {
    // Control distance as a fraction of the radius: for r = 10 the controls that shape the arc lie
    // about 5.52 from their anchors.
    constexpr float k = 0.5522847498f;
    BezierPath path({Vector3(r, 0, 0), Vector3(0, 0, r)});
    // The arguments are the incoming control, then the outgoing one. On this open path only the
    // outgoing control of anchor 0 and the incoming control of anchor 1 shape the segment; the
    // other two mirror them.
    path.SetControls(0, Vector3(r, 0, -k * r), Vector3(r, 0, k * r));
    path.SetControls(1, Vector3(k * r, 0, r), Vector3(-k * r, 0, r));
    return path;
}

TEST(VertexPathTest, MeasuredLengthMatchesExactValues) {
    struct Case {
        const char* name;
        BezierPath path;
        float maxAngleError;
        float exact;
    };
    // The quarter circle's exact length is about 15.708, and the coarser sampling is held to the
    // same 0.1 percent as the fine one.
    const Case cases[] = {
        {"straight", Straight(37.5f), 0.3f, 37.5f},
        {"quarter circle", QuarterCircle(10.0f), 0.3f, 10.0f * Mathf::PI / 2.0f},
        {"quarter circle, coarser sampling", QuarterCircle(10.0f), 2.0f, 10.0f * Mathf::PI / 2.0f},
    };
    for (const Case& c : cases) {
        const VertexPath path(c.path, nullptr, c.maxAngleError);
        EXPECT_NEAR(path.Length(), c.exact, c.exact * 0.001f) << c.name;
        EXPECT_FLOAT_EQ(path.GetTime(0), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(path.GetTime(path.NumPoints() - 1), 1.0f) << c.name;
        // Holds for an open path, whose last vertex is its end. A closed loop has one more edge
        // after its last vertex.
        EXPECT_FLOAT_EQ(path.GetCumulativeLength(path.NumPoints() - 1), path.Length()) << c.name;
    }
}

TEST(VertexPathTest, SamplingKeepsAnchorsAndAddsVerticesOnlyWhereTheCurveTurns) {
    // A straight segment needs no vertices between its anchors, whatever its length.
    EXPECT_EQ(VertexPath(Straight(10)).NumPoints(), 2);
    const BezierPath arc = QuarterCircle(10.0f);
    const VertexPath fine(arc, nullptr, 0.5f);
    const VertexPath coarse(arc, nullptr, 10.0f);
    EXPECT_GT(fine.NumPoints(), coarse.NumPoints());
    EXPECT_GT(coarse.NumPoints(), 2);
    EXPECT_TRUE(Near(fine.GetPoint(0), Vector3(10, 0, 0)));
    EXPECT_TRUE(Near(fine.GetPoint(fine.NumPoints() - 1), Vector3(0, 0, 10)));
    // Each vertex lies on the circle, and a minimum spacing thins them out.
    for (int i = 0; i < fine.NumPoints(); ++i) EXPECT_NEAR(fine.GetPoint(i).Magnitude(), 10.0f, 0.01f);
    const VertexPath spaced(arc, nullptr, 0.5f, 4.0f);
    // The arc is about 15.7 long, so spacing of at least 4 leaves room for three inner vertices
    // besides the two ends.
    EXPECT_LE(spaced.NumPoints(), 6);
    // The last vertex is left out of the check: the final anchor is kept wherever it falls, so the
    // gap before it may be shorter than the spacing.
    for (int i = 1; i + 1 < spaced.NumPoints(); ++i)
        EXPECT_GE(Vector3::Distance(spaced.GetPoint(i), spaced.GetPoint(i - 1)), 4.0f);
}

TEST(VertexPathTest, QueriesPastTheEndsFollowTheEndOfPathRule) {
    const VertexPath path(Straight(10));
    struct Case {
        float distance;
        EndOfPathInstruction end;
        float z;
    };
    // On a path of length 10, Loop wraps, so 13 becomes 3 and -3 becomes 7. Reverse runs back and
    // forth with a period of 20, so 13 gives 20 - 13 = 7 and 23 is 3 into the second trip forward.
    const Case cases[] = {
        {4, EndOfPathInstruction::Stop, 4},     {-3, EndOfPathInstruction::Stop, 0},
        {13, EndOfPathInstruction::Stop, 10},   {13, EndOfPathInstruction::Loop, 3},
        {-3, EndOfPathInstruction::Loop, 7},    {13, EndOfPathInstruction::Reverse, 7},
        {-3, EndOfPathInstruction::Reverse, 3}, {23, EndOfPathInstruction::Reverse, 3},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(path.GetPointAtDistance(c.distance, c.end), Vector3(0, 0, c.z), 1e-4f))
            << c.distance << " with rule " << static_cast<int>(c.end);
    EXPECT_TRUE(Near(path.GetPointAtTime(0.25f), Vector3(0, 0, 2.5f), 1e-4f));
    // A distance that is not a number gives the start of the path rather than a point with NaN
    // coordinates.
    EXPECT_TRUE(Near(path.GetPointAtDistance(std::nanf("")), Vector3::zero));
}

TEST(VertexPathTest, RotationsAtTheEndsWithStopFaceAlongThePath) {
    // Forward along z, then a bend to +x: the start faces +z, the end faces +x, the normal is up.
    BezierPath bend({Vector3::zero, Vector3(0, 0, 10), Vector3(10, 0, 10)});
    // Normals lie to the right by default. The quarter turn brings them upright, and the rotation
    // takes its up axis from the normal.
    bend.SetGlobalNormalsAngle(90);
    const VertexPath path(bend, nullptr, 1.0f);
    const Quaternion start = path.GetRotationAtDistance(0);
    const Quaternion end = path.GetRotationAtDistance(path.Length());
    // No rule is passed here, so these two checks also pin Stop as the default: looping or
    // reversing would land inside the path, where the direction differs.
    EXPECT_TRUE(SameRotation(path.GetRotationAtDistance(-5), start));
    EXPECT_TRUE(SameRotation(path.GetRotationAtDistance(path.Length() + 5), end));
    EXPECT_TRUE(Near(start * Vector3::forward, path.GetTangent(0), 1e-4f));
    EXPECT_TRUE(Near(start * Vector3::up, Vector3::up, 1e-3f));
    // Compared with the path's own tangent because the end is not exactly along +x. Its control
    // aims halfway to the corner's outgoing control, giving about (0.97, 0, -0.26), hence the
    // loose bound of 0.5 on x below.
    EXPECT_TRUE(Near(end * Vector3::forward, path.GetTangent(path.NumPoints() - 1), 1e-4f));
    EXPECT_TRUE(Near(end * Vector3::up, Vector3::up, 1e-3f));
    EXPECT_GT((end * Vector3::forward).x, 0.5f);
}

TEST(VertexPathTest, ClosestDistanceOfPointsOffThePath) {
    const VertexPath straight(Straight(10));
    EXPECT_NEAR(straight.GetClosestDistanceAlongPath(Vector3(3, 2, 4)), 4.0f, 1e-4f);
    // Points before the start or beyond the end clamp to the nearest end: z = -5 gives 0 and z =
    // 25 gives 10.
    EXPECT_NEAR(straight.GetClosestDistanceAlongPath(Vector3(1, 0, -5)), 0.0f, 1e-4f);
    EXPECT_NEAR(straight.GetClosestDistanceAlongPath(Vector3(-1, 0, 25)), 10.0f, 1e-4f);
    EXPECT_NEAR(straight.GetClosestTimeOnPath(Vector3(5, 0, 2.5f)), 0.25f, 1e-5f);
    EXPECT_TRUE(Near(straight.GetClosestPointOnPath(Vector3(5, 0, 2.5f)), Vector3(0, 0, 2.5f)));

    // Outside a quarter circle the nearest point lies on the radius through the query point.
    const VertexPath arc(QuarterCircle(10.0f));
    const float angle = 30.0f * Mathf::Deg2Rad;
    const Vector3 outside(15.0f * std::cos(angle), 0, 15.0f * std::sin(angle));
    // Arc length is radius times angle, and the path starts on the x axis where the angle is 0: 30
    // degrees at radius 10 is about 5.236.
    EXPECT_NEAR(arc.GetClosestDistanceAlongPath(outside), 10.0f * angle, 0.02f);
    EXPECT_NEAR(arc.GetClosestPointOnPath(outside).Magnitude(), 10.0f, 0.01f);
}

// The nearest point is searched run by run of edges, the runs that cannot hold it passed over: the
// answer must be the one a look at every edge gives (the first edge winning a tie), for points all
// about a closed path that winds in and out, asked in no order the search could lean on.
TEST(VertexPathTest, TheClosestPointIsTheOneEveryEdgeLookedAtGives) {
    std::vector<Vector3> anchors;
    // Steps of 0.9 radians carry 24 anchors through 20.7 radians, more than three turns, so
    // separate stretches of the path pass close to one another and compete for nearest.
    for (int i = 0; i < 24; ++i) {
        const float angle = static_cast<float>(i) * 0.9f;
        anchors.emplace_back(std::cos(angle) * (20.0f + 5.0f * std::sin(3.0f * angle)), std::sin(angle * 2.0f),
                             std::sin(angle) * (20.0f - 6.0f * std::cos(2.0f * angle)));
    }
    BezierPath bezier(anchors, true);
    const VertexPath path(bezier);
    ASSERT_GT(path.NumPoints(), 200) << "too few edges to be searched in runs";
    // The reference answer: project the point onto each edge in turn, keep the nearest, and turn
    // its position on that edge into a distance along the path.
    const auto everyEdge = [&](const Vector3& p) {
        const int n = path.NumPoints();
        float best = Mathf::Infinity, along = 0.0f;
        int edge = 0;
        for (int i = 0; i < n; ++i) {
            // The index wraps, so the last edge runs from the final vertex back to vertex 0.
            const Vector3 a = path.GetPoint(i), ab = path.GetPoint((i + 1) % n) - a;
            const float span = Vector3::Dot(ab, ab);
            // Two vertices at the same place give an edge of zero length. Its start is used then,
            // which avoids dividing by zero.
            const float t = span > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / span) : 0.0f;
            const float d = (a + ab * t - p).SqrMagnitude();
            // The strict comparison keeps the earlier edge on a tie. At vertex 0 both the first
            // and the closing edge are at distance zero, and the answer must be 0, not the full
            // length.
            if (d < best) best = d, edge = i, along = t;
        }
        const float start = path.GetCumulativeLength(edge);
        // The closing edge ends at the full length, because vertex 0, where it arrives, has
        // cumulative length 0.
        const float end = edge + 1 == n ? path.Length() : path.GetCumulativeLength(edge + 1);
        return start + (end - start) * along;
    };
    // Added by hand: the middle of the loop, and two points that are vertices, where neighbouring
    // edges tie.
    std::vector<Vector3> points = {Vector3::zero, path.GetPoint(0), path.GetPoint(path.NumPoints() / 2)};
    for (int i = 0; i < 400; ++i) {
        // The large steps inside sine and cosine make successive points jump about. They reach 40
        // units out on x and z, while the anchors stay within 26, so queries fall both inside and
        // outside the loop.
        const float x = std::sin(i * 12.9898f) * 40.0f, z = std::cos(i * 78.233f) * 40.0f;
        points.emplace_back(x, std::sin(i * 0.37f) * 3.0f, z);
    }
    // Exact equality: choosing another edge, or computing the position on it differently, fails
    // even when the distance is nearly the same.
    for (const Vector3& p : points) EXPECT_EQ(path.GetClosestDistanceAlongPath(p), everyEdge(p)) << p;
}

TEST(VertexPathTest, NormalsLieToTheRightAndTheGlobalAngleTurnsThemAboutTheTangent) {
    BezierPath flat({Vector3::zero, Vector3(0, 0, 10)});
    EXPECT_TRUE(Near(VertexPath(flat).GetNormal(0), Vector3::right));
    // The vertex path is built anew after this change, since the normals come from the path given
    // to the constructor.
    flat.SetGlobalNormalsAngle(90);
    EXPECT_TRUE(Near(VertexPath(flat).GetNormal(1), Vector3::up, 1e-5f));
    const BezierPath planar({Vector3::zero, Vector3(0, 5, 10)}, false, PathSpace::xz);
    const VertexPath onPlane(planar);
    // The xz space flattens the path onto its plane: the anchor given at height 5 is sampled at
    // height 0.
    EXPECT_TRUE(Near(onPlane.GetPoint(1), Vector3(0, 0, 10)));
    EXPECT_TRUE(Near(onPlane.GetNormal(0), Vector3::right));
    EXPECT_TRUE(Near(onPlane.Up(), Vector3::up));
    // In the xy plane the up direction is -z, so it points along no axis of the path's own plane.
    EXPECT_TRUE(Near(VertexPath(BezierPath({Vector3::zero, Vector3::right}, false, PathSpace::xy)).Up(), Vector3::back));
}

TEST(VertexPathTest, FramesAlongAClimbingCurveStayUnitPerpendicularAndTwistFree) {
    std::vector<Vector3> anchors;
    // Thirteen anchors on a helix of radius 20, climbing 24 units over 6 radians, just short of a
    // full turn. It bends and climbs together, so no single plane could supply the normals.
    for (int i = 0; i <= 12; ++i) {
        const float a = static_cast<float>(i) * 0.5f;
        anchors.emplace_back(20.0f * std::cos(a), static_cast<float>(i) * 2.0f, 20.0f * std::sin(a));
    }
    const VertexPath path(BezierPath(anchors), nullptr, 1.0f);
    for (int i = 0; i < path.NumPoints(); ++i) {
        EXPECT_NEAR(path.GetNormal(i).Magnitude(), 1.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(path.GetNormal(i), path.GetTangent(i)), 0.0f, 1e-4f);
        if (i == 0) continue;
        // Twist-free: the normal moves only as much as the tangent does between neighbours.
        const float normalTurn = Vector3::Angle(path.GetNormal(i - 1), path.GetNormal(i));
        const float tangentTurn = Vector3::Angle(path.GetTangent(i - 1), path.GetTangent(i));
        EXPECT_LE(normalTurn, tangentTurn + 0.05f) << "vertex " << i;
    }
}

TEST(VertexPathTest, AClosedLoopJoinsItsLastVertexToItsFirst) {
    BezierPath square({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 10), Vector3(10, 0, 0)}, true);
    // With length 0 the controls sit on their anchors, so the sides are straight and the corners
    // sharp; otherwise the loop would be rounded and the exact numbers below would not hold.
    square.SetAutoControlLength(0.0f);
    const VertexPath loop(square, nullptr, 1.0f);
    EXPECT_TRUE(loop.IsClosedLoop());
    // The first anchor is not repeated as a fifth vertex; the closing edge exists only through the
    // wrap from vertex 3 to vertex 0.
    EXPECT_EQ(loop.NumPoints(), 4);
    EXPECT_NEAR(loop.Length(), 40.0f, 1e-3f);
    // Vertex 3 comes after three of the four sides, 30 of 40 units. Time 0.875 is then 35 units,
    // halfway along the closing side.
    EXPECT_NEAR(loop.GetTime(3), 0.75f, 1e-5f);
    EXPECT_TRUE(Near(loop.GetPointAtTime(0.875f), Vector3(5, 0, 0), 1e-4f));
    EXPECT_TRUE(Near(loop.GetPointAtTime(1.0f), Vector3::zero, 1e-4f));
    // The nearest point is (5, 0, 0) on the closing side: 30 units to its start plus 5 along it.
    EXPECT_NEAR(loop.GetClosestDistanceAlongPath(Vector3(5, 0, -3)), 35.0f, 1e-3f);
    // A level loop keeps level normals all the way round, so the frame closes without a twist.
    for (int i = 0; i < loop.NumPoints(); ++i) EXPECT_NEAR(loop.GetNormal(i).y, 0.0f, 1e-4f);
}

TEST(VertexPathTest, OneAnchorIsAValidPathOfLengthZero) {
    const VertexPath point(BezierPath({Vector3(1, 2, 3)}));
    EXPECT_EQ(point.NumPoints(), 1);
    EXPECT_EQ(point.Length(), 0.0f);
    // With a length of 0 there is nothing to divide by, so the time must come out as 0 and not
    // NaN.
    EXPECT_EQ(point.GetTime(0), 0.0f);
    for (float d : {-1.0f, 0.0f, 5.0f}) {
        EXPECT_TRUE(Near(point.GetPointAtDistance(d), Vector3(1, 2, 3)));
        // A single point has no direction of its own, so forward stands in for it.
        EXPECT_TRUE(Near(point.GetDirectionAtDistance(d), Vector3::forward));
    }
    // Whatever the query point, the single vertex is the nearest, at distance 0.
    EXPECT_EQ(point.GetClosestDistanceAlongPath(Vector3(9, 9, 9)), 0.0f);
}

TEST(VertexPathTest, AFarOrVastPathIsSampledWithinItsCaps) {
    // Ten samples a unit would be 1e10 for this segment, past an int; it gets the cap instead.
    const VertexPath far(Straight(1e9f));
    EXPECT_EQ(far.NumPoints(), 2);
    // Neighbouring floats are 64 apart at 1e9, so the tolerance has to be this wide. The
    // constructor accepts such a far anchor, though a scene file with one beyond 1e+06 is refused.
    EXPECT_NEAR(far.Length(), 1e9f, 1e3f);
    // Two thousand winding segments of ten kilometres: four hundred million samples at ten a unit,
    // which the whole path's cap keeps to two hundred thousand.
    std::vector<Vector3> anchors;
    // The path zigzags between x = 0 and x = 10000 while z advances 1000 a step, so each segment
    // is at least 10050 units long.
    for (int i = 0; i <= 2000; ++i) anchors.emplace_back(i % 2 ? 10000.0f : 0.0f, 0.0f, 1000.0f * float(i));
    const VertexPath vast(BezierPath(anchors), nullptr, 0.01f);
    // The bound adds two vertices a segment to the sample cap, 204000 in all.
    EXPECT_LE(vast.NumPoints(), 200000 + 2 * 2000);
    // Each segment crosses 10000 units in x alone, so a shorter total would mean the capped
    // sampling had cut off part of the zigzag.
    EXPECT_GT(vast.Length(), 2000 * 10000.0f);
}

TEST(VertexPathTest, AnswersInTheWorldSpaceOfItsTransformAndFollowsItsMoves) {
    App app;
    SceneObject& holder = *SceneObject::Create("Track");
    holder.GetTransform().SetPosition(Vector3(5, 0, 0));
    holder.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    holder.GetTransform().SetLocalScale(Vector3(2, 2, 2));
    // The path keeps using this transform after construction, as the move below shows, so the
    // transform must outlive the queries.
    const VertexPath path(Straight(10), &holder.GetTransform());
    // The yaw turns +z into +x and the scale doubles it: local (0, 0, 10) becomes 20 along x, plus
    // the offset of 5.
    EXPECT_TRUE(Near(path.GetPoint(1), Vector3(25, 0, 0), 1e-4f));
    EXPECT_NEAR(path.Length(), 20.0f, 1e-4f);
    EXPECT_TRUE(Near(path.GetTangent(0), Vector3::right));
    // Both the query point and the answer are in world units: x = 15 is 10 beyond the start at x =
    // 5.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath(Vector3(15, 3, 1)), 10.0f, 1e-4f);
    holder.GetTransform().SetPosition(Vector3(0, 1, 0));
    // The same path object answers from the new position without being rebuilt.
    EXPECT_TRUE(Near(path.GetPointAtDistance(20), Vector3(20, 1, 0), 1e-4f));
}

TEST(VertexPathTest, BadSettingsAreRefusedByName) {
    const BezierPath path = Straight(1);
    // Runs the given code and returns the text of its std::invalid_argument. The fallback text
    // contains none of the expected words, so a missing exception fails the match; another
    // exception type escapes and fails the test.
    const auto message = [](auto&& make) {
        try {
            make();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string("nothing thrown");
    };
    EXPECT_THAT(message([&] { VertexPath(path, nullptr, 0.0f); }), HasSubstr("maxAngleError"));
    // Comparisons such as x <= 0 are false for NaN, so a plain range check alone would let it
    // through.
    EXPECT_THAT(message([&] { VertexPath(path, nullptr, std::nanf("")); }), HasSubstr("maxAngleError"));
    EXPECT_THAT(message([&] { VertexPath(path, nullptr, 1.0f, -1.0f); }), HasSubstr("minVertexSpacing"));
    EXPECT_THAT(message([] { BezierPath(std::vector<Vector3>{}); }), HasSubstr("at least one anchor"));
    EXPECT_THAT(message([] { Straight(1).SetAutoControlLength(-0.1f); }), HasSubstr("autoControlLength"));
    // A default path has exactly one anchor, and that last one cannot be removed.
    EXPECT_THAT(message([] { BezierPath().RemoveAnchor(0); }), HasSubstr("at least one anchor"));
    // The straight path has vertices 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(VertexPath(path).GetPoint(2), std::out_of_range);
}

} // namespace
