#pragma once
// A headless app at 60 frames a second with the framework's types, empty input slots, and helpers
// that press, drag and lift the first finger between frames.

#include <gtest/gtest.h>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/App.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/movement/InputBase.h"

namespace movement_tests {

class MovementTest : public testing::Test {
protected:
    MovementTest() {
        Quorvel::RegisterFrameworkTypes();
        InputBase::OnInputPressed.Clear();
        InputBase::OnInputReleased.Clear();
        InputBase::OnInputDrag.Clear();
    }

    engine::InputSystem& Fingers() { return app.Subsystem<engine::InputSystem>(); }
    void Down(float x, float y = 500.0f) { Fingers().FingerDown(1, {x, y}); }
    void MoveTo(float x, float y = 500.0f) { Fingers().FingerMove(1, {x, y}); }
    void Up(float x, float y = 500.0f) { Fingers().FingerUp(1, {x, y}); }
    void Frames(int count) { backend.RunFrames(count); }

    engine::App app;
    engine::HeadlessBackend backend{app};
};

} // namespace movement_tests
