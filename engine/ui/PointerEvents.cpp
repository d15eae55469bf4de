/*
 * Turns the frame's touches into down, drag, up and click calls on UI components. The constructor
 * hooks Update into the Input phase, and Update keeps one Press per finger in presses_ from frame
 * to frame. HandlerAt picks the component once, at touch-down; later events go to the one stored
 * in the Press, wherever the finger has moved. Deliver checks again before each call that the
 * component is still active and enabled.
 */
#include "engine/ui/PointerEvents.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

// After the input system has turned the raw events into this frame's touches (order -100).
constexpr int kPointerStepOrder = -50;

PointerHandler* HandlerOf(Component* component) {
    return component && component->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(component) : nullptr;
}

template <class F>
void Deliver(Component* component, const char* what, F&& call) {
    if (PointerHandler* handler = HandlerOf(component)) Guarded(what, component, [&] { call(*handler); });
}

} // namespace

EventSystem::EventSystem(App& app) : app_(app) {
    hook_ = app_.AddHook(FramePhase::Input, [this] { Update(); }, kPointerStepOrder);
}

// The hook's callback captures this, so it is cut before the members go away.
EventSystem::~EventSystem() { hook_.Disconnect(); }

EventSystem& EventSystem::Current() { return App::Current().Subsystem<EventSystem>(); }

Component* EventSystem::HandlerAt(const Vector2& screen) const {
    CanvasSystem* canvases = CanvasSystem::Find();
    if (!canvases) return nullptr;
    const UiHit hit = canvases->Raycast(screen);
    if (!hit.graphic || !hit.interactable) return nullptr;
    // The climb starts at the hit graphic itself, so a press on a label inside a button reaches
    // the button's handler. On one object the first active handler in component order wins.
    for (const Transform* at = &hit.graphic->GetTransform(); at; at = at->GetParent())
        for (const auto& component : at->GetSceneObject().Components())
            if (HandlerOf(component.get())) return component.get();
    return nullptr;
}

bool EventSystem::IsPointerOverUi(int fingerId) const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [&](const Press& p) { return p.fingerId == fingerId && p.handler; });
}

void EventSystem::Update() {
    for (const Touch& touch : InputSystem::Current().Touches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.fingerId == touch.fingerId; });
        PointerEventData event;
        event.fingerId = touch.fingerId;
        event.position = touch.position;
        switch (touch.phase) {
        case TouchPhase::Began: {
            if (press != presses_.end()) presses_.erase(press);
            Component* handler = HandlerAt(touch.position);
            // A press that found no handler is stored too, with an empty one, which is why
            // IsPointerOverUi tests the handler as well as the finger.
            presses_.push_back({touch.fingerId, Ref<Component>(handler), touch.position, touch.position});
            event.pressPosition = touch.position;
            event.pressed = handler;
            Deliver(handler, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(event); });
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (press == presses_.end() || touch.position == press->last) break;
            event.delta = touch.position - press->last;
            event.pressPosition = press->pressPosition;
            event.pressed = press->handler.Get();
            // Stored before the call, so press is not used once handler code has run. Positions
            // 10, 14, 14, 20 give deltas 4, none, 6.
            press->last = touch.position;
            Deliver(event.pressed, "OnDrag", [&](PointerHandler& h) { h.OnDrag(event); });
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (press == presses_.end()) break;
            // Copied because erase ends the iterator. The entry goes first, so IsPointerOverUi is
            // already false for this finger inside OnPointerUp and OnPointerClick.
            const Press ended = *press;
            presses_.erase(press);
            event.delta = touch.position - ended.last;
            event.pressPosition = ended.pressPosition;
            event.pressed = ended.handler.Get();
            // A finger that moved on its last frame drags there before it comes up.
            if (event.delta != Vector2::zero)
                Deliver(event.pressed, "OnDrag", [&](PointerHandler& h) { h.OnDrag(event); });
            Deliver(event.pressed, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(event); });
            // The raycast runs after OnPointerUp, so an element that disables itself there gets no
            // click. A canceled touch gets the release alone.
            if (touch.phase == TouchPhase::Ended && event.pressed && HandlerAt(touch.position) == event.pressed)
                Deliver(event.pressed, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(event); });
            break;
        }
        }
    }
}

} // namespace engine::ui
