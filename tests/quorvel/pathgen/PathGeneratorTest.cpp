// The random and zig-zag generators: their anchors and bevelled corners, the settings they hand to
// the road, their start and finish objects, and what bad settings do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/runtime/App.h"
#include "math/MathTestUtil.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

namespace {

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;
using testing::HasSubstr;

class PathGeneratorTest : public testing::Test {
protected:
    // Each test gets its own App, already switched to editing before any generator is created in
    // it.
    PathGeneratorTest() { app.SetEditing(true); }

    // Adding the generator alone is enough: the tests go on to fetch a PathComponent and a
    // RoadMeshCreator from the same object without adding either. Nothing is generated until a
    // test calls GeneratePath, so settings can be changed first.
    template <class T>
    T& Generator(const char* name = "Track") {
        return *SceneObject::Create(name)->AddComponent<T>();
    }
    SceneObject& Marker(const char* name) { return *SceneObject::Create(name); }

    App app;
};

// Four legs of 25 units, forward and sideways in turn, 100 in all. The three inner points are the
// corners to be bevelled; the first and last are ends and stay sharp.
const std::vector<Vector3> kStaircase = {{0, 0, 0}, {0, 0, 25}, {25, 0, 25}, {25, 0, 50}, {50, 0, 50}};

// The nominal length of 100 is shared out over the gaps between the points, so 5 points stand 100
// / 4 = 25 apart, starting at the origin.
TEST_F(PathGeneratorTest, RandomPathWithoutRandomnessRunsStraightAlongZ) {
    auto& generator = Generator<AutoPathGenerator>();
    ASSERT_NE(generator.GetComponent<PathComponent>(), nullptr);
    auto* road = generator.GetComponent<RoadMeshCreator>();
    ASSERT_NE(road, nullptr);
    generator.GeneratePath();

    const BezierPath& path = generator.GetComponent<PathComponent>()->GetBezierPath();
    ASSERT_EQ(path.NumAnchors(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(path.Anchor(i).position, Vector3(0, 0, 25.0f * static_cast<float>(i)));
    EXPECT_EQ(path.GlobalNormalsAngle(), 90.0f);
    EXPECT_EQ(path.AutoControlLength(), 0.3f);
    EXPECT_FALSE(path.IsClosed());
    EXPECT_TRUE(road->flattenSurface);
    // The tiling along the road takes the nominal path length, 100, which keeps the surface in
    // world units.
    EXPECT_EQ(road->textureTilingy, 100.0f);
    EXPECT_EQ(road->roadWidth, 3.0f);
    EXPECT_TRUE(Near(generator.GetStartPoint(), Vector3::zero, 1e-4f));
    EXPECT_TRUE(Near(generator.GetEndPoint(), Vector3(0, 0, 100), 1e-3f));
    // The end rotation has to leave the up axis upright, or an object placed with it would lean.
    EXPECT_TRUE(Near(generator.GetEndRotation() * Vector3::up, Vector3::up, 1e-3f));

    // A nominal length past the measured one gives the path's last point.
    generator.pathLenght = 40.0f;
    // Two points give one straight leg of 40.
    generator.amountOfPoints = 2;
    generator.GeneratePath();
    // The length is raised without generating again, so the path is still 40 long while the
    // setting says 60. The end point must then be the path's real end at z 40, not a point
    // extrapolated to 60.
    generator.pathLenght = 60.0f;
    EXPECT_TRUE(Near(generator.GetEndPoint(), Vector3(0, 0, 40), 1e-3f));
}

TEST_F(PathGeneratorTest, RandomAnchorsStayWithinTheirRandomnessAndRepeatWithTheSeed) {
    auto& generator = Generator<AutoPathGenerator>();
    generator.xRandomness = 4.0f;
    generator.yRandomness = 1.0f;
    generator.amountOfPoints = 9;
    Random::InitState(7);
    const std::vector<Vector3> first = generator.GeneratePoints();
    Random::InitState(7);
    EXPECT_EQ(generator.GeneratePoints(), first);
    EXPECT_EQ(first[0], Vector3::zero);
    for (std::size_t i = 1; i < first.size(); ++i) {
        EXPECT_LE(std::fabs(first[i].x), 4.0f);
        EXPECT_LE(std::fabs(first[i].y), 1.0f);
        EXPECT_FLOAT_EQ(first[i].z, 12.5f * static_cast<float>(i));
    }
}

// Each bad value must raise an exception that names its setting, and must do so before the path
// component is changed. A setting is put back to a good value before the next one is spoiled, so
// that the message can only come from the one under test.
TEST_F(PathGeneratorTest, BadSettingsFailBeforeThePathIsTouched) {
    auto& random = Generator<AutoPathGenerator>("Random");
    auto& zigZag = Generator<AutoZigZagPathGenerator>("ZigZag");
    // Counts the anchors the path has now. A path component that no generation has touched has 1,
    // which is the value the failure check compares with.
    const auto before = [](Component& c) { return c.GetComponent<PathComponent>()->GetBezierPath().NumAnchors(); };
    // Runs the call and returns the exception's message. If nothing is thrown it returns a text
    // that contains no setting name, so the caller's HasSubstr match fails instead of passing
    // unnoticed.
    const auto failure = [&](Component& generator, auto&& generate) {
        try {
            generate();
        } catch (const std::exception& error) {
            EXPECT_EQ(before(generator), 1) << "the path was touched";
            return std::string(error.what());
        }
        return std::string("nothing thrown");
    };
    random.amountOfPoints = 0;
    EXPECT_THAT(failure(random, [&] { random.GeneratePath(); }), HasSubstr("amountOfPoints"));
    random.amountOfPoints = 5;
    // NaN compares false with every bound, so a check written as a plain "too large" or "too
    // small" comparison would let it through.
    random.xRandomness = std::nanf("");
    EXPECT_THAT(failure(random, [&] { random.GeneratePath(); }), HasSubstr("xRandomness"));
    zigZag.amountOfPoints = -1;
    EXPECT_THAT(failure(zigZag, [&] { zigZag.GeneratePath(); }), HasSubstr("amountOfPoints"));
    zigZag.amountOfPoints = 5;
    zigZag.cornerBewelResolution = -2;
    EXPECT_THAT(failure(zigZag, [&] { zigZag.GeneratePath(); }), HasSubstr("cornerBewelResolution"));
    zigZag.cornerBewelResolution = 10;
    zigZag.cornerBewelRadius = -1;
    EXPECT_THAT(failure(zigZag, [&] { zigZag.GeneratePath(); }), HasSubstr("cornerBewelRadius"));

    // A single point makes a path of length zero, not an error.
    random.xRandomness = 0;
    random.amountOfPoints = 1;
    random.GeneratePath();
    EXPECT_EQ(random.GetComponent<PathComponent>()->GetVertexPath().Length(), 0.0f);
}

// Seven points make 6 legs of 100 / 6, about 16.67 units. Legs ending at an odd index go forward
// along z, and those ending at an even index go sideways. The sideways test takes the absolute
// value because a leg may go left or right. With useY on, the height changes by at most
// yRandomness from one point to the next.
TEST_F(PathGeneratorTest, ZigZagStaircaseAlternatesForwardAndSidewaysLegs) {
    auto& generator = Generator<AutoZigZagPathGenerator>();
    generator.amountOfPoints = 7;
    generator.useY = true;
    generator.yRandomness = 2.0f;
    const std::vector<Vector3> points = generator.GeneratePoints();
    ASSERT_EQ(points.size(), 7u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector3 leg = points[i] - points[i - 1];
        EXPECT_LE(std::fabs(leg.y), 2.0f);
        if (i % 2 == 1)
            EXPECT_TRUE(Near(Vector3(leg.x, 0, leg.z), Vector3(0, 0, 100.0f / 6.0f), 1e-4f)) << i;
        else
            EXPECT_TRUE(std::fabs(std::fabs(leg.x) - 100.0f / 6.0f) < 1e-4f && leg.z == 0.0f) << i;
    }
}

// The list holds the two ends plus ten points for each corner. The staircase has three corners, so
// 2 + 3 * 10 = 32.
TEST_F(PathGeneratorTest, BevelledListOfTheDefaultStaircase) {
    auto& generator = Generator<AutoZigZagPathGenerator>();
    const std::vector<Vector3>& list = generator.PathPointsWithBewel(kStaircase);
    ASSERT_EQ(list.size(), 32u);
    EXPECT_EQ(list.front(), Vector3::zero);
    EXPECT_EQ(list.back(), Vector3(50, 0, 50));
    // Corner 1 (in along +z, out along +x) is row 4: centre (5, 20), first point (0, 0, 20).
    EXPECT_TRUE(Near(list[1], Vector3(0, 0, 20), 1e-4f));
    // Entries 1 to 10 belong to the first corner and lie on a circle of the bevel radius, 5. The
    // centre is 5 back along the incoming leg and 5 out along the outgoing one: from (0, 0, 25)
    // that gives (5, 0, 20).
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(Vector3::Distance(list[static_cast<std::size_t>(j)], Vector3(5, 0, 20)), 5.0f, 1e-4f);

    // Two points have no corner between them, so the list is just the two ends, a single leg of
    // 100.
    generator.amountOfPoints = 2;
    const std::vector<Vector3>& two = generator.PathPointsWithBewel(generator.GeneratePoints());
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], Vector3(0, 0, 100));
    // With no points per corner the corners drop out of the list and two entries remain. This
    // method accepts a negative resolution, whereas GeneratePath refuses -2 in the test of bad
    // settings.
    for (int resolution : {-1, 0}) {
        generator.cornerBewelResolution = resolution;
        EXPECT_EQ(generator.PathPointsWithBewel(kStaircase).size(), 2u) << resolution;
    }
}

TEST_F(PathGeneratorTest, EveryCornerRowGivesAnArcTangentToBothLegs) {
    auto& generator = Generator<AutoZigZagPathGenerator>();
    // The corner lies at height 3 so that an arc built at height zero would miss the expected
    // points.
    const Vector3 c(10, 3, 10);
    // The eight right-angle turns between the four axis directions: each direction of travel with
    // a turn to either side.
    const struct {
        Vector3 in;   // direction of travel into the corner
        Vector3 out;  // and out of it
    } rows[] = {
        {Vector3::back, Vector3::right},   {Vector3::left, Vector3::forward}, {Vector3::left, Vector3::back},
        {Vector3::forward, Vector3::right}, {Vector3::right, Vector3::back},  {Vector3::forward, Vector3::left},
        {Vector3::back, Vector3::left},     {Vector3::right, Vector3::forward},
    };
    for (const auto& row : rows) {
        // The legs are 20 long, well beyond the radius of 5. For forward then right, the arc runs
        // from (10, 3, 5) to (15, 3, 10) around (15, 3, 5). A resolution of 10 gives 11 points
        // because both ends of the arc are included.
        const std::vector<Vector3> arc = generator.GenerateBewelPoints(c - row.in * 20.0f, c, c + row.out * 20.0f);
        ASSERT_EQ(arc.size(), 11u);
        EXPECT_TRUE(Near(arc.front(), c - row.in * 5.0f, 1e-4f)) << row.in << " then " << row.out;
        EXPECT_TRUE(Near(arc.back(), c + row.out * 5.0f, 1e-4f)) << row.in << " then " << row.out;
        const Vector3 centre = c - row.in * 5.0f + row.out * 5.0f;
        for (const Vector3& point : arc) EXPECT_NEAR(Vector3::Distance(point, centre), 5.0f, 1e-4f);
    }
    // A half bend stops halfway round; a straight run matches no row and keeps its corner point.
    generator.cornerAngle = 45.0f;
    // Travel is forward, then right, so a full bend would end at (15, 3, 10). Stopping after 45
    // degrees on a radius of 5 leaves the last point about 3.8 short of it, well over the 1 asked
    // for.
    const std::vector<Vector3> half = generator.GenerateBewelPoints(Vector3(10, 0, 0), c, Vector3(30, 0, 10));
    EXPECT_GT(Vector3::Distance(half.back(), c + Vector3::right * 5.0f), 1.0f);
    const std::vector<Vector3> straight = generator.GenerateBewelPoints(Vector3(10, 3, 0), c, Vector3(10, 3, 20));
    for (const Vector3& point : straight) EXPECT_EQ(point, c);
}

// The random generator places no start or finish object of its own; a lone one left from before is
// neither destroyed, moved nor turned by a generation that asks for them.
TEST_F(PathGeneratorTest, RandomPathLeavesALoneStartObjectAsItIs) {
    auto& generator = Generator<AutoPathGenerator>();
    SceneObject& lone = Marker("Start");
    lone.GetTransform().SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30));
    // Only the start is filled in. The finish reference stays empty, which is what makes this
    // object a lone one.
    generator.previousStartObject = &lone;
    generator.useStartAndFinish = true;
    generator.GeneratePath();
    ASSERT_EQ(generator.previousStartObject.Get(), &lone);
    EXPECT_EQ(lone.GetTransform().GetPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(SameRotation(lone.GetTransform().GetRotation(), Quaternion::Euler(10, 20, 30)));
}

TEST_F(PathGeneratorTest, ZigZagPathPlacesStartAndFinishOnItsEnds) {
    SceneObject& start = Marker("Start");
    SceneObject& finish = Marker("Finish");
    auto& generator = Generator<AutoZigZagPathGenerator>();
    generator.startTemplate = &start;
    generator.finishTemplate = &finish;
    generator.useStartAndFinish = true;
    generator.GeneratePath();

    const PathComponent& path = *generator.GetComponent<PathComponent>();
    EXPECT_EQ(path.GetMaxAngleError(), 45.0f);
    // The anchors are the bevelled list itself: two ends and ten for each of the three corners of
    // a five-point staircase.
    EXPECT_EQ(path.GetBezierPath().NumAnchors(), 32);
    EXPECT_EQ(path.GetBezierPath().AutoControlLength(), 0.01f);
    SceneObject* placedStart = generator.previousStartObject.Get();
    SceneObject* placedFinish = generator.previousFinishObject.Get();
    ASSERT_TRUE(placedStart && placedFinish);
    EXPECT_EQ(placedStart->GetTransform().GetParent(), &generator.GetTransform());
    EXPECT_TRUE(Near(placedStart->GetTransform().GetPosition(), Vector3::zero, 1e-4f));
    const VertexPath& vertexPath = path.GetVertexPath();
    // The finish is compared with the last vertex of the built path, not with the nominal length,
    // because bevelling shortens the track.
    EXPECT_TRUE(Near(placedFinish->GetTransform().GetPosition(), vertexPath.GetPoint(vertexPath.NumPoints() - 1), 1e-4f));
    EXPECT_NEAR(placedFinish->GetTransform().GetEulerAngles().z, 0.0f, 1e-3f);

    // The next generation replaces both; with one of them gone, neither is destroyed or moved.
    const Ref<SceneObject> firstStart(placedStart);
    generator.GeneratePath();
    // A Ref reads as null once its object is destroyed, so it can be asked about the old start
    // when the raw pointer no longer may be used.
    EXPECT_EQ(firstStart.Get(), nullptr);
    EXPECT_NE(generator.previousStartObject.Get(), nullptr);
    SceneObject* lone = generator.previousStartObject.Get();
    Object::DestroyImmediate(generator.previousFinishObject.Get());
    // Moved to a spot no generation would choose, so that any repositioning shows up.
    lone->GetTransform().SetPosition(Vector3(9, 9, 9));
    generator.useStartAndFinish = false;
    generator.GeneratePath();
    ASSERT_EQ(generator.previousStartObject.Get(), lone);
    EXPECT_EQ(lone->GetTransform().GetPosition(), Vector3(9, 9, 9));
}

} // namespace
