#pragma once
// An app drawing into an offscreen GL surface, for tests that look at pixels. Where this machine
// cannot make a GL context the test is skipped, with the reason.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/OffscreenBackend.h"

namespace offscreen_tests {

class OffscreenTest : public testing::Test {
protected:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 320;

    void SetUp() override {
        if (!backend.Open(kWidth, kHeight)) GTEST_SKIP() << "No offscreen OpenGL ES here: " << backend.Error();
    }

    // A camera at `position` looking at `target` that clears to `background`.
    engine::Camera* MakeCamera(const engine::Vector3& position, const engine::Vector3& target,
                               const engine::Color& background = engine::Color::black) {
        engine::SceneObject* object = engine::SceneObject::Create("Camera");
        object->GetTransform().SetPosition(position);
        object->GetTransform().LookAt(target);
        engine::Camera* camera = object->AddComponent<engine::Camera>();
        camera->backgroundColor = background;
        return camera;
    }

    engine::Image Frame(int frames = 1) {
        backend.RunFrames(frames);
        return backend.ReadPixels();
    }

    // The pixel where a world point appears.
    static engine::Color32 At(const engine::Image& image, const engine::Camera& camera, const engine::Vector3& world) {
        const engine::Vector3 screen = camera.WorldToScreenPoint(world);
        return image.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    static float Luminance(engine::Color32 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    static testing::AssertionResult Near(engine::Color32 actual, engine::Color expected, int tolerance = 3) {
        const engine::Color32 e(expected);
        const int d = std::max({std::abs(actual.r - e.r), std::abs(actual.g - e.g), std::abs(actual.b - e.b)});
        if (d <= tolerance) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", "
                                           << int(actual.b) << ") is not (" << int(e.r) << ", " << int(e.g) << ", "
                                           << int(e.b) << ") within " << tolerance;
    }

    engine::App app;
    engine::OffscreenBackend backend{app};
};

} // namespace offscreen_tests
