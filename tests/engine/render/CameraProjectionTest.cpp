// Projections between the world and the screen, as game code uses them with no GL at all.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/runtime/App.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each axis separately, so callers choose it in the unit
// they compare: 0.05 for pixels, 1e-3 for world units. For a screen point the same figure also
// bounds z, which is a distance and not a pixel.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual << " vs " << expected;
}

// Gives each test a running app and one camera on a portrait screen of 540 by 960, an aspect of
// 0.5625. The pixel figures in the tests follow from that size, so changing it means reworking
// them.
class CameraProjectionTest : public testing::Test {
protected:
    CameraProjectionTest() {
        app.SetScreen(540, 960);
        SceneObject* object = SceneObject::Create("Camera");
        camera = object->AddComponent<Camera>();
    }

    // Angles are in degrees, and a yaw of 90 turns the view from +z to +x. Tests that never call
    // this use the camera where its scene object was created.
    Camera* Place(const Vector3& position, const Vector3& euler) {
        camera->GetTransform().SetPosition(position);
        camera->GetTransform().SetEulerAngles(euler);
        return camera;
    }

    // Declared ahead of the camera so that the app exists before the constructor body creates a
    // scene object. The camera pointer is borrowed: the fixture never deletes it.
    App app;
    Camera* camera = nullptr;
};

TEST_F(CameraProjectionTest, PointsOnTheViewAxisAndEdgesLandWhereTheFieldOfViewSays) {
    Place({0, 0, 0}, {0, 0, 0});
    camera->fieldOfView = 60.0f;
    // The field of view is the full vertical angle, so half of it gives the half height of the
    // view at distance 1, about 0.577. At distance 10 the top edge is then at y = 5.77, and the
    // right edge at 5.77 * 0.5625 = 3.25.
    const float half = std::tan(30.0f * Mathf::Deg2Rad);
    const float aspect = 540.0f / 960.0f;
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {270, 480, 10}},                       // centre, z is the distance
        {{0, 10 * half, 10}, {270, 960, 10}},               // top edge
        {{0, -5 * half, 5}, {270, 0, 5}},                   // bottom edge, nearer
        {{10 * half * aspect, 0, 10}, {540, 480, 10}},      // right edge
        {{-2 * half * aspect, 2 * half, 2}, {0, 960, 2}},   // top-left corner
    };
    for (const Case& c : cases) ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.05f);
}

TEST_F(CameraProjectionTest, WorldToScreenAndBackRoundTripsForATurnedCameraAndAPartialRect) {
    Place({3, 7, -12}, {25, -40, 5});
    // On this screen the rect covers pixels 135 to 405 across and 96 to 864 up, so a conversion
    // that ignored the rect's offset or size in one direction only would miss the starting point.
    camera->rect = Rect(0.25f, 0.1f, 0.5f, 0.8f);
    camera->fieldOfView = 48.0f;
    const Vector3 points[] = {{0, 0, 0}, {4, 1, 3}, {-6, 2.5f, 8}, {3.2f, 7.5f, -9}, {10, -3, 20}};
    for (const Vector3& world : points) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        // Stops the test if a sample point is not in front of the camera, since the round trip is
        // meant for visible points.
        ASSERT_GT(screen.z, 0.0f) << world;
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world, 1e-3f);
    }
}

// Here z is the distance along the view and has to survive the trip along with the pixel. Close to
// the camera a tiny world error spans more of a pixel, hence a looser tolerance than for world
// points.
TEST_F(CameraProjectionTest, ScreenToWorldAndBackRoundTripsAcrossTheScreen) {
    Place({-2, 5, -8}, {30, 15, 0});
    for (float x : {0.0f, 100.0f, 270.0f, 539.0f})
        for (float y : {0.0f, 480.0f, 959.0f})
            for (float z : {0.5f, 7.0f, 300.0f}) {
                const Vector3 screen{x, y, z};
                ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 2e-2f);
            }
}

TEST_F(CameraProjectionTest, TheViewportMatchesWhatTheProjectionMatrixGivesGl) {
    Place({1, 4, -6}, {20, 10, 0});
    camera->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    for (const Vector3& world : {Vector3(0, 0, 0), Vector3(2, 1, 4), Vector3(-1, 3, 10)}) {
        // Dividing by w brings x and y into -1 to 1, and halving and adding 0.5 moves them to the
        // viewport's 0 to 1: -0.5 becomes 0.25. No rect enters this sum, so viewport coordinates
        // are relative to the camera's rect, not to the whole screen.
        const Vector4 clip = viewProjection * Vector4(world, 1.0f);
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
        EXPECT_NEAR(clip.w, viewport.z, 1e-4f);  // clip w is the distance along the view
    }
}

TEST_F(CameraProjectionTest, APointBehindTheCameraHasANegativeDistance) {
    Place({0, 0, 0}, {0, 90, 0});  // looking along +x
    EXPECT_GT(camera->WorldToScreenPoint({5, 0, 0}).z, 0.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({-5, 0, 0}).z, -5.0f, 1e-4f);
}

TEST_F(CameraProjectionTest, ARayThroughAPixelStartsOnTheNearPlaneAndHitsWhatProjectsThere) {
    Place({2, 6, -10}, {28, -12, 0});
    camera->nearClipPlane = 0.5f;
    const Vector3 target{-1.5f, 0.0f, 4.0f};
    const Vector3 pixel = camera->WorldToScreenPoint(target);
    // The pixel carries the target's distance in z, yet the ray still has to start at the near
    // plane, 0.5 away.
    const Ray ray = camera->ScreenPointToRay(pixel);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, 0.5f, 1e-4f);
    // With a unit direction, the dot product is the distance along the ray to the point nearest
    // the target. That point equals the target only if the ray really passes through it.
    const float along = Vector3::Dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f);

    const Ray centre = camera->ScreenPointToRay({270, 480, 0});
    ExpectNear(centre.direction, camera->GetTransform().Forward(), 1e-5f);
}

TEST_F(CameraProjectionTest, TheRectAndAspectFollowTheScreenSize) {
    camera->rect = Rect(0.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(camera->PixelWidth(), 540);
    EXPECT_EQ(camera->PixelHeight(), 480);
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 480.0f);
    // Pixel sizes are worked out from the current screen, not stored when the rect is set: the
    // lower edge at 0.5 moves to 0.5 * 1920 = 960.
    app.SetScreen(1080, 1920);
    EXPECT_EQ(camera->PixelRect().y, 960.0f);
    // A rect with no width has no usable ratio, so the aspect falls back to 1 instead of 0.
    camera->rect = Rect(0.2f, 0.2f, 0.0f, 0.5f);
    EXPECT_EQ(camera->PixelWidth(), 0);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
}

TEST(CameraLookupTest, TheMainCameraIsTheEnabledOneTaggedMainCameraElseTheFirstEnabled) {
    App app;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = SceneObject::Create("First")->AddComponent<Camera>();
    Camera* second = SceneObject::Create("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);

    second->GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), second);

    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    // Deactivating the scene object rules its camera out even though the component itself is still
    // enabled.
    first->GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    // Enabling it first makes the tagged camera eligible again, so the null result below comes
    // from the destruction and not from the earlier disabling.
    second->SetEnabled(true);
    Object::DestroyImmediate(&second->GetSceneObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraLookupTest, CamerasDrawInAscendingDepth) {
    App app;
    Camera* overlay = SceneObject::Create("Overlay")->AddComponent<Camera>();
    overlay->depth = 5.0f;
    Camera* world = SceneObject::Create("World")->AddComponent<Camera>();
    world->depth = -1.0f;
    // Keeps its default depth, which sorts between -1 and 5. The creation order differs from the
    // expected order, so the list cannot pass unsorted.
    Camera* middle = SceneObject::Create("Middle")->AddComponent<Camera>();
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{world, middle, overlay}));
}

} // namespace
