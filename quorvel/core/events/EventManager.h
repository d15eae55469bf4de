#pragma once
// EventManager: the event bus every service, menu and level component talks through. Each kind of
// event has an ordered list of handlers; raising a kind calls them one after the other, in the order
// they registered, with the list as it was when the raise began. A registration may be flagged to be
// dropped at the next level end (LevelFinish or LevelRestart), so a level's components stop
// listening together with their level. The per-frame "stationary" input has a channel of its own
// that bypasses the keyed table.
//
// Main thread only. A handler that throws is logged with the event and its receiver ("LevelFail
// handler of Scale (ScaleController) failed: ...") and the raise goes on with the next handler.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventHandler.h"
#include "quorvel/core/events/EventTypes.h"

namespace Quorvel::Managers::Events {

// A registration to drop at the next level end.
class EventCallback {
public:
    EventCallback(EventTypes eventType, EventHandler callback) : eventType(eventType), callback(std::move(callback)) {}
    EventTypes eventType;
    EventHandler callback;
};

// The bus is an object so that its own handler, AutoUnregister, holds it weakly like any other.
class EventManager final : public engine::Object {
    ENGINE_OBJECT(EventManager, engine::Object, "Quorvel.Managers.Events.EventManager")

public:
    EventManager() = default;

    // Level-end records of the keyed channel and of the fast channel, in registration order.
    std::vector<EventCallback> autoUnregisterEvents;
    std::vector<EventCallback> fastEvents;

    // Makes one empty list per kind and registers AutoUnregister for LevelFinish, then LevelRestart.
    // Must run, once, before anything else; every keyed operation before it throws std::out_of_range.
    void Initialize();

    // Appends the handler to the kind's list; with autoUnregister it goes again at the next level end.
    void Register(EventTypes eventType, EventHandler callback, bool autoUnregister);
    // Removes the last occurrence of the handler from the kind's list, and with it the first level-end
    // record of that kind and handler, if any. A handler that is not registered changes nothing.
    void Unregister(EventTypes eventType, const EventHandler& callback);
    // How many handlers the kind's list holds: what a component that leaves the bus takes with it.
    std::size_t HandlerCount(EventTypes eventType) { return Entry(eventType).Size(); }
    // Calls the kind's handlers in order with `eventArgs`, which may be none.
    void InvokeEvent(EventTypes eventType, EventArgs* eventArgs = nullptr);
    // Drops every registration flagged for the level end, on both channels. A handler itself: the bus
    // registers it first for LevelFinish and LevelRestart. `args` is not read.
    void AutoUnregister(EventArgs* args);

    // The fast channel: reached only through RunOnStationary, never through the keyed OnStationary.
    void RegisterOnStationary(EventHandler callback, bool autoUnregister);
    // Removes the last occurrence of the handler, and the first level-end record of it, if any.
    void UnregisterOnStationary(const EventHandler& callback);
    void RunOnStationary(Vector3Args* args);

private:
    EventHandlerList& Entry(EventTypes eventType);
    [[noreturn, gnu::cold]] void MissingEntry(EventTypes eventType) const;

    std::vector<EventHandlerList> events;  // indexed by kind; empty until Initialize
    EventHandlerList onStationary;
};

} // namespace Quorvel::Managers::Events
