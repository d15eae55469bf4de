#pragma once
// Drives the inspector as a person at a keyboard and mouse (or a finger) would: every key, click and
// typed letter goes into the app's input as a window would report it, and the inspector finds out
// from there. Items are found by the names the inspector gives what it drew (Inspector::FindItem).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/inspector/Inspector.h"
#include "engine/runtime/App.h"

namespace inspector_tests {

class InspectorDriver {
public:
    // `frames` runs the app's frames, whichever backend draws them.
    InspectorDriver(engine::App& app, std::function<void(int)> frames)
        : input(app.Subsystem<engine::InputSystem>()), inspector(app.Subsystem<engine::Inspector>()),
          frames_(std::move(frames)) {}

    void Frames(int count) { frames_(count); }

    // A key pressed and let go, a frame for each.
    void Press(engine::Key key) {
        input.KeyDown(key);
        Frames(1);
        input.KeyUp(key);
        Frames(1);
    }
    void PressWith(engine::Key modifier, engine::Key key) {
        input.KeyDown(modifier);
        Press(key);
        input.KeyUp(modifier);
        Frames(1);
    }
    void Type(const std::string& text) {
        input.TypeText(text);
        Frames(1);
    }

    // The item, or a failure that lists what there is.
    const engine::InspectorItem* Find(const std::string& name) {
        const engine::InspectorItem* item = inspector.FindItem(name);
        if (!item) {
            std::string names;
            for (const std::string& seen : inspector.ItemNames()) names += "\n  " + seen;
            ADD_FAILURE() << "the inspector shows no '" << name << "'; it shows:" << names;
        }
        return item;
    }
    static engine::Vector2 Centre(const engine::InspectorItem& item) { return item.rect.Center(); }

    // A click with the mouse at a point: down, then up, as quick as a hand makes it.
    void ClickAt(engine::Vector2 at) {
        input.MouseMove(at);
        input.MouseButton(0, true, at);
        input.MouseButton(0, false, at);
        Frames(3);
    }
    // Clicks an item; false (with a failure) when there is none.
    bool Click(const std::string& name) {
        const engine::InspectorItem* item = Find(name);
        if (!item) return false;
        ClickAt(Centre(*item));
        return true;
    }
    // Two clicks in quick succession, as a person turns a number into a text field; a moment apart
    // from the click before, which would otherwise make the first of them a double-click already.
    bool DoubleClick(const std::string& name) {
        Frames(20);
        const engine::InspectorItem* item = Find(name);
        if (!item) return false;
        const engine::Vector2 at = Centre(*item);
        input.MouseMove(at);
        input.MouseButton(0, true, at);
        input.MouseButton(0, false, at);
        input.MouseButton(0, true, at);
        input.MouseButton(0, false, at);
        Frames(5);
        return true;
    }
    // Types into a field: a double-click turns a number into text, then the value and Enter.
    bool Enter(const std::string& field, const std::string& text) {
        if (!DoubleClick(field)) return false;
        PressWith(engine::Key::LeftControl, engine::Key::A);
        Type(text);
        Press(engine::Key::Enter);
        return true;
    }
    // Turns the wheel at a point until `name` can be seen, as a person scrolls to it.
    bool ScrollTo(const std::string& name, engine::Vector2 at, float lines = -2.0f) {
        for (int turn = 0; turn < 60 && !inspector.FindItem(name); ++turn) {
            input.MouseMove(at);
            input.MouseWheel({0.0f, lines});
            Frames(2);
        }
        return Find(name) != nullptr;
    }

    engine::InputSystem& input;
    engine::Inspector& inspector;

private:
    std::function<void(int)> frames_;
};

} // namespace inspector_tests
