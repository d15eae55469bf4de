/*
 * Gives UI tests a ready app with one canvas, which every element made through the fixture joins
 * unless a parent is named. A test builds its elements, then calls Screen, which sets the size and
 * runs the layout at once, so rectangles can be read without running a frame. RectNear compares
 * those rectangles, while CoveredArea measures what was actually put in a draw list.
 */
#pragma once
// A headless app with an overlay canvas scaled to the 1080 x 1920 reference, and helpers that build
// UI elements in code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace ui_tests {

class UiTest : public testing::Test {
protected:
    UiTest() {
        canvasObject = engine::ui::CreateUiObject("Canvas");
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
        canvasObject->AddComponent<engine::ui::CanvasScaler>();
    }

    // A UI element under `parent` (the canvas when none) placed by its rectangle's five values.
    engine::SceneObject* Element(const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                 engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size,
                                 engine::SceneObject* parent = nullptr) {
        // With no parent given, the element hangs directly under the canvas object.
        engine::SceneObject* object =
            engine::ui::CreateUiObject(name, &(parent ? parent : canvasObject)->GetTransform());
        engine::ui::RectTransform& rt = RT(*object);
        rt.SetAnchorsAndPivot(anchorMin, anchorMax, pivot);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return object;
    }
    // A centred element of a fixed size.
    engine::SceneObject* Box(const std::string& name, engine::Vector2 size, engine::SceneObject* parent = nullptr) {
        return Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, parent);
    }

    static engine::ui::RectTransform& RT(const engine::SceneObject& object) {
        // Dereferenced unchecked, so the object must have a RectTransform, as those from
        // CreateUiObject do.
        return *engine::ui::RectTransform::Of(object);
    }

    void Screen(int width, int height) {
        app.SetScreen(width, height);
        engine::ui::CanvasSystem::Current().Layout();
    }

    // The app comes before the backend that holds on to it, and both exist before the
    // constructor's body builds the canvas.
    engine::App app;
    engine::HeadlessBackend backend{app};
    engine::SceneObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

// Each of the four values may differ by the tolerance itself, but a NaN fails, since every
// comparison with it is false.
inline testing::AssertionResult RectNear(const engine::Rect& actual, const engine::Rect& expected, float tolerance = 0.01f) {
    const bool ok = std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
                    std::abs(actual.width - expected.width) <= tolerance &&
                    std::abs(actual.height - expected.height) <= tolerance;
    if (ok) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not " << expected;
}

// The area the list's triangles cover, in screen pixels.
inline float CoveredArea(const engine::DrawList2D& list) {
    float area = 0.0f;
    const auto v = list.Vertices();
    const auto idx = list.Indices();
    // Adding to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const engine::Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the cross product of two edges: (0,0), (10,0), (0,4) gives 40 / 2 = 20. Winding
        // doesn't matter, and overlapping triangles count twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

} // namespace ui_tests
