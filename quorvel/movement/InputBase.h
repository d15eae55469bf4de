#pragma once
// InputBase: the base of the movement framework's input sources, and the three callback slots that
// join them to the movement components. A source publishes a press, a release and drags (with a
// vector) through the slots; every movement component listening at the time hears every source.
//
// The slots are shared by the whole program. They hold their receivers weakly, as the event bus
// does: a callback whose receiver has been destroyed stays in its slot but is never called, so a
// component that forgot to leave a slot cannot be reached after its end. Callbacks are added and
// removed by identity (receiver and operation name); invoking an empty slot does nothing.
//
//     InputBase::OnInputDrag.Add(InputBase::DragCallback::Named(*this, "OnDrag",
//                                                              [this](const engine::Vector2* v) { OnDrag(*v); }));

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "quorvel/core/events/EventHandler.h"

class InputBase : public engine::Component {
    ENGINE_OBJECT(InputBase, engine::Component, "InputBase")

public:
    // A callback of a slot: pressed and released ones receive no vector (none), drag ones the drag.
    using Callback = Quorvel::Managers::Events::Handler<const engine::Vector2>;

    // One slot: callbacks in the order added, called with the list as it was when the call began.
    class Slot {
    public:
        // Adds the callback; the same one may be added more than once. Callbacks whose receivers are
        // gone are dropped first, so a slot does not grow with every level.
        void Add(Callback callback);
        // Removes the last occurrence of the callback; false when it is not there.
        bool Remove(const Callback& callback);
        // Whether a live receiver listens.
        bool HasCallbacks() const;
        // A callback that throws is logged and the others still hear the call.
        void Invoke() const { list_.Invoke(nullptr, [] { return "Input"; }); }
        void Invoke(const engine::Vector2& drag) const { list_.Invoke(&drag, [] { return "Input drag"; }); }
        // Drops every callback (tests start from empty slots).
        void Clear();

    private:
        Quorvel::Managers::Events::HandlerList<const engine::Vector2> list_;
        std::vector<Callback> callbacks_;  // the same callbacks, to tell live from dead ones
    };

    // A finger went down.
    static Slot OnInputPressed;
    // The finger was lifted.
    static Slot OnInputReleased;
    // The finger moved or rested (once a frame while down), or the joystick was dragged.
    static Slot OnInputDrag;
};
