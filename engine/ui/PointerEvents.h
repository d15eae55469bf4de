#pragma once
// Pointer events: presses, drags, releases and clicks of fingers (and the mouse as a finger),
// delivered to UI components in the frame's input step.
//
// A press goes to the topmost raycast target under the finger, or rather to the nearest element at
// or above it with a PointerHandler component; a canvas group that is not interactable swallows it.
// The element that took a press gets every drag of that finger (one per frame in which it moved, with
// no threshold) and its release, wherever the release happens, then a click if the finger came up
// over the same element.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/runtime/App.h"

namespace engine::ui {

struct PointerEventData {
    int fingerId = 0;
    Vector2 position;       // screen pixels
    Vector2 delta;          // since the last event of this finger
    Vector2 pressPosition;  // where the finger went down
    Component* pressed = nullptr;  // the handler that took the press, once it has
};

// Mixed into a component that wants pointer events; override the ones it needs. A component gets
// them only while it is enabled and its object active.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) { (void)event; }
    virtual void OnDrag(const PointerEventData& event) { (void)event; }
    virtual void OnPointerUp(const PointerEventData& event) { (void)event; }
    virtual void OnPointerClick(const PointerEventData& event) { (void)event; }
};

class EventSystem final : public AppSubsystem {
public:
    explicit EventSystem(App& app);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The running app's event system, made on first use; throws std::logic_error when no app runs.
    static EventSystem& Current();

    // Delivers this frame's touches; the frame's input step calls it after the touches are read.
    void Update();
    // The handler component under a screen point that a press there would go to, or none.
    Component* HandlerAt(const Vector2& screen) const;
    // Whether a finger is pressing on a UI element now.
    bool IsPointerOverUi(int fingerId) const;

private:
    struct Press {
        int fingerId;
        Ref<Component> handler;
        Vector2 pressPosition;
        Vector2 last;
    };

    App& app_;
    ScopedConnection hook_;
    std::vector<Press> presses_;
};

} // namespace engine::ui
