// The path component: automatic controls of the path it holds, the tools on its object told of
// every change, and the path saved with the scene and read back, with bad data named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"
#include "engine/runtime/App.h"
#include "engine/scene/Json.h"
#include "engine/scene/Serializer.h"
#include "math/MathTestUtil.h"

namespace {

using namespace engine;
using mathtest::Near;
using testing::HasSubstr;

// Listener component for the tests, counting how often it is told of a path change and recording
// what it could see at that moment. A test adds it to the same object as a PathComponent, changes
// the component, then reads the two counters.
class PathListener : public Component {
    ENGINE_OBJECT(PathListener, Component, "Tests.PathListener")
public:
    // The callback is registered under its name as text. The tests neither call it themselves nor
    // hand the listener to the path component.
    static void Bind(TypeBuilder<PathListener>& type) { type.Method("OnPathModified", &PathListener::OnPathModified); }
    void OnPathModified() {
        ++heard;
        // The tool sees the new path already.
        points = GetComponent<PathComponent>()->GetVertexPath().NumPoints();
    }
    int heard = 0;
    // Vertex count seen during the latest call, 0 until the first one.
    int points = 0;
};

TEST(PathComponentTest, AutomaticControlsBisectTheCornerAndScaleWithTheNeighbours) {
    BezierPath path({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(20, 0, 10)});
    const PathAnchor& corner = path.Anchor(1);
    // The controls lie on one line through the anchor, at 0.3 of the distance to each neighbour.
    EXPECT_NEAR(Vector3::Distance(corner.controlIn, corner.position), 3.0f, 1e-4f);
    // The neighbours are 10 and 20 away, so the two controls lie 3 and 6 from the corner.
    EXPECT_NEAR(Vector3::Distance(corner.controlOut, corner.position), 6.0f, 1e-4f);
    // One vector points into the corner and the other out of it, so they are parallel only when
    // both controls share a line with the anchor between them.
    EXPECT_NEAR(Vector3::Angle(corner.controlIn - corner.position, corner.position - corner.controlOut), 0.0f, 0.05f);
    // The open ends aim halfway to their neighbour's control.
    EXPECT_TRUE(Near(path.Anchor(0).controlOut, (path.Anchor(1).controlIn) * 0.5f, 1e-4f));
    // The new fraction moves the controls at once: 0.01 of the 20 units to the next anchor is 0.2.
    path.SetAutoControlLength(0.01f);
    EXPECT_NEAR(Vector3::Distance(path.Anchor(1).controlOut, path.Anchor(1).position), 0.2f, 1e-4f);
    // Moving an anchor moves its neighbours' controls; a free path keeps them.
    const Vector3 before = path.Anchor(0).controlOut;
    path.SetAnchor(1, Vector3(0, 0, 20));
    EXPECT_FALSE(Near(path.Anchor(0).controlOut, before));
    // Setting controls by hand makes the path free, so moving anchor 1 afterwards must leave
    // anchor 2's controls where they were put.
    path.SetControls(2, Vector3(20, 0, 5), Vector3(20, 0, 15));
    path.SetAnchor(1, Vector3(0, 0, 10));
    EXPECT_TRUE(Near(path.Anchor(2).controlIn, Vector3(20, 0, 5)));
}

TEST(PathComponentTest, ToolsOnTheObjectHearEveryChangeAndSeeTheRebuiltPath) {
    App app;
    SceneObject& object = *SceneObject::Create("Track");
    auto& listener = *object.AddComponent<PathListener>();
    auto& component = *object.AddComponent<PathComponent>();
    // A new component already has a usable path of one vertex, before a curve is set.
    EXPECT_EQ(component.GetVertexPath().NumPoints(), 1);

    component.SetBezierPath(BezierPath({Vector3::zero, Vector3(0, 0, 5), Vector3(5, 0, 5)}));
    // Exactly one call so far: neither adding the component nor reading its vertex path counted as
    // a change.
    EXPECT_EQ(listener.heard, 1);
    // More vertices than the three anchors shows that the listener saw the sampled curve, not the
    // single point from before.
    EXPECT_GT(listener.points, 3);
    component.SetMaxAngleError(45.0f);
    EXPECT_EQ(listener.heard, 2);
    EXPECT_LT(listener.points, component.GetVertexPath().NumPoints() + 1);
    component.SetMaxAngleError(45.0f);
    EXPECT_EQ(listener.heard, 2) << "an unchanged setting is no change";
    EXPECT_THROW(component.SetMaxAngleError(-1.0f), std::invalid_argument);
}

TEST(PathComponentTest, ThePathIsSavedWithTheSceneAndReadBack) {
    App app;
    Scene& scene = app.GetWorld().GetActiveScene();
    SceneObject& object = *SceneObject::Create("Track", &scene);
    auto& component = *object.AddComponent<PathComponent>();
    BezierPath path({Vector3::zero, Vector3(3, 1, 10), Vector3(0, 0, 20)});
    // The angle, control length and angle error all differ from their defaults, so a field lost on
    // the way through the file would come back with another value.
    path.SetGlobalNormalsAngle(90);
    path.SetAutoControlLength(0.01f);
    component.SetBezierPath(path);
    component.SetMaxAngleError(45);
    const std::string saved = SaveScene(scene);

    Scene& again = app.GetWorld().CreateScene("Again");
    // The saved text is built into a second scene of the same world, so the original stays
    // available for comparison.
    for (SceneObject* root : BuildScene(ParseJson(saved, "track.scene"), again, "track.scene").roots) root->Release();
    const PathComponent* loaded = again.RootObjects()[0]->GetComponent<PathComponent>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetMaxAngleError(), 45.0f);
    EXPECT_EQ(loaded->GetBezierPath().GlobalNormalsAngle(), 90.0f);
    EXPECT_EQ(loaded->GetBezierPath().AutoControlLength(), 0.01f);
    ASSERT_EQ(loaded->GetBezierPath().NumAnchors(), 3);
    // Compared exactly, without a tolerance: the control point must survive the trip through text
    // bit for bit.
    EXPECT_EQ(loaded->GetBezierPath().Anchor(1).controlOut, path.Anchor(1).controlOut);
    EXPECT_EQ(loaded->GetVertexPath().NumPoints(), component.GetVertexPath().NumPoints());
    // Saving the loaded scene must give the same text, which also covers saved fields not compared
    // one by one above.
    EXPECT_EQ(SaveScene(again), saved);
}

TEST(PathComponentTest, BadPathDataInAFileIsNamed) {
    App app;
    // Each case pairs the component's JSON fields with text the error must contain. In the last
    // one the empty first anchor is accepted and 3e38 still fits in a float, so it is the distance
    // limit that refuses anchor 1.
    const struct {
        const char* fields;
        const char* named;
    } cases[] = {
        {R"({"bezierPath": {"anchors": []}})", "bezierPath.anchors"},
        {R"({"maxAngleError": 0})", "maxAngleError"},
        {R"({"minVertexSpacing": -2})", "minVertexSpacing"},
        {R"({"bezierPath": {"space": "xzy"}})", "space"},
        {R"({"bezierPath": {"anchors": [{}, {"position": [0, 0, 3e38]}]}})",
         "bezierPath.anchors[1]: points must lie within 1e+06 of the origin"},
    };
    for (const auto& c : cases) {
        // The closing brackets end, in order, the component, the component list, the object, the
        // object list and the document.
        const std::string text =
            std::string(R"({"objects": [{"name": "Track", "components": [{"type": "Engine.PathComponent", "fields": )") +
            c.fields + "}]}]}";
        Scene& scene = app.GetWorld().CreateScene("Bad");
        try {
            BuildScene(ParseJson(text, "bad.scene"), scene, "bad.scene");
            // Reached only when loading did not throw. It records the failure without leaving the
            // loop, so the scene is still destroyed and the remaining cases run.
            ADD_FAILURE() << c.fields << " was accepted";
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), HasSubstr("bad.scene")) << c.fields;
            EXPECT_THAT(error.what(), HasSubstr(c.named)) << c.fields;
        }
        // Each case has its own scene, so whatever a failed load left behind cannot reach the next
        // case.
        app.GetWorld().DestroyScene(scene);
    }
}

} // namespace
