#pragma once
// DemoBus: an event bus of a demo's own, so that the scale can run without the game's registry, its
// level flow and its menus. While it lives the event shortcuts (EventRunner) raise on it and level
// components register on it; one lives at a time.

#include <memory>

#include "quorvel/core/events/EventManager.h"

class DemoBus {
public:
    DemoBus();
    ~DemoBus();
    DemoBus(const DemoBus&) = delete;
    DemoBus& operator=(const DemoBus&) = delete;

    Quorvel::Managers::Events::EventManager& Bus() { return *bus_; }

private:
    std::unique_ptr<Quorvel::Managers::Events::EventManager> bus_;
};
