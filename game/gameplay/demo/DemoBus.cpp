/*
 * Owns an EventManager and connects EventRunner to it through the file-wide pointer `current`,
 * which also marks that a demo bus is live.
 */
#include "game/gameplay/demo/DemoBus.h"

#include <stdexcept>

#include "quorvel/core/events/EventRunner.h"

namespace {

using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Events::EventRunner;

EventManager* current = nullptr;

EventManager* Current() { return current; }

} // namespace

DemoBus::DemoBus() : bus_(std::make_unique<EventManager>()) {
    // A throw here skips the destructor, so the live bus stays connected.
    if (current) throw std::logic_error("DemoBus: another demo bus is live");
    bus_->Initialize();
    current = bus_.get();
    EventRunner::Connect({&Current, nullptr});
}

DemoBus::~DemoBus() {
    // Disconnected first: the bus itself is freed only after this body ends.
    EventRunner::Connect({});
    current = nullptr;
}
