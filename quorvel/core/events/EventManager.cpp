/*
 * Keeps one handler list per event kind plus a separate list for the fast channel, and raises an
 * event by running the matching list. Flagged registrations also leave a record in a side vector.
 * A level end replays those records to take the handlers out again, so list and records have to
 * change together.
 */
#include "quorvel/core/events/EventManager.h"

#include <algorithm>
#include <stdexcept>

namespace Quorvel::Managers::Events {
namespace {

// Removes the first record of `callback` (of `eventType` when given) from `records`.
void DropFirstRecord(std::vector<EventCallback>& records, const EventHandler& callback, const EventTypes* eventType) {
    const auto it = std::find_if(records.begin(), records.end(), [&](const EventCallback& record) {
        return (!eventType || record.eventType == *eventType) && record.callback == callback;
    });
    // One record goes per call: a handler flagged twice and unregistered once keeps its other
    // record.
    if (it != records.end()) records.erase(it);
}

} // namespace

void EventManager::Initialize() {
    if (!events.empty()) throw std::logic_error("EventManager.Initialize ran twice on the same bus");
    events.reserve(kEventTypeCount);
    for (std::int32_t kind = 0; kind < kEventTypeCount; ++kind) events.push_back(EventHolder<EventArgs>().OnEvent);
    // Copies a still empty list, so the two channels change independently from here; fast-channel
    // handlers added earlier are discarded.
    onStationary = Entry(EventTypes::OnStationary);
    // Being first in the list, the cleanup runs before the other handlers, so flagged
    // registrations they make during the raise survive it. Unflagged, or it would remove itself.
    Register(EventTypes::LevelFinish, EventHandler(*this, &EventManager::AutoUnregister), false);
    Register(EventTypes::LevelRestart, EventHandler(*this, &EventManager::AutoUnregister), false);
}

EventHandlerList& EventManager::Entry(EventTypes eventType) {
    // A negative kind wraps to a huge index (-1 becomes 4294967295), so one comparison rejects
    // both ends.
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(eventType));
    if (index >= events.size()) [[unlikely]]
        MissingEntry(eventType);
    return events[index];
}

void EventManager::MissingEntry(EventTypes eventType) const {
    throw std::out_of_range("EventManager has no entry for " + EventTypeName(eventType) +
                            (events.empty() ? " (Initialize has not run)" : ""));
}

void EventManager::Register(EventTypes eventType, EventHandler callback, bool autoUnregister) {
    // Looked up first so that a bad kind throws before any record is added.
    EventHandlerList& list = Entry(eventType);
    if (autoUnregister) autoUnregisterEvents.emplace_back(eventType, callback);
    list.Add(std::move(callback));
}

void EventManager::Unregister(EventTypes eventType, const EventHandler& callback) {
    // Dropping the record too keeps a later registration of the same handler without auto-unregister
    // from being removed at the next level end in its place.
    if (Entry(eventType).RemoveLast(callback)) DropFirstRecord(autoUnregisterEvents, callback, &eventType);
}

void EventManager::InvokeEvent(EventTypes eventType, EventArgs* eventArgs) {
    Entry(eventType).Invoke(eventArgs, [eventType] { return EventTypeName(eventType); });
}

void EventManager::AutoUnregister(EventArgs*) {
    // Flagged handlers of the kind being raised still run this time, because the raise has pinned
    // the old list.
    for (const EventCallback& record : autoUnregisterEvents) Entry(record.eventType).RemoveLast(record.callback);
    for (const EventCallback& record : fastEvents) onStationary.RemoveLast(record.callback);
    autoUnregisterEvents.clear();
    fastEvents.clear();
}

void EventManager::RegisterOnStationary(EventHandler callback, bool autoUnregister) {
    if (autoUnregister) fastEvents.emplace_back(EventTypes::OnStationary, callback);
    onStationary.Add(std::move(callback));
}

void EventManager::UnregisterOnStationary(const EventHandler& callback) {
    onStationary.RemoveLast(callback);
    DropFirstRecord(fastEvents, callback, nullptr);
}

void EventManager::RunOnStationary(Vector3Args* args) {
    // The label is only built when a handler throws.
    onStationary.Invoke(args, [] { return "OnStationary (fast channel)"; });
}

} // namespace Quorvel::Managers::Events
