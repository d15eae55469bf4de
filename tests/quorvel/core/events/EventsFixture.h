#pragma once
// Receivers for bus tests: each call writes "<object name>:<operation>" (with an IntArgs value in
// brackets) to the shared journal; OnA and OnB then run the action set for them.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "quorvel/core/events/EventArgs.h"
#include "support/Journal.h"

namespace events_testing {

using Quorvel::Managers::Events::EventArgs;

class Listener : public engine::Component {
    ENGINE_OBJECT(Listener, engine::Component, "Tests.Events.Listener")
public:
    void OnA(EventArgs* args) {
        Note("A", args);
        if (onA) onA(args);
    }
    void OnB(EventArgs* args) {
        Note("B", args);
        if (onB) onB(args);
    }
    virtual void OnV(EventArgs* args) { Note("V", args); }

    // Runs inside OnA or OnB, after the journal entry.
    std::function<void(EventArgs*)> onA;
    std::function<void(EventArgs*)> onB;

private:
    void Note(const char* operation, EventArgs* args) {
        std::string entry = GetName() + ":" + operation;
        if (auto* number = dynamic_cast<Quorvel::Managers::Events::IntArgs*>(args))
            entry += "(" + std::to_string(number->value) + ")";
        testing_support::Journal().push_back(entry);
    }
};

// Reaches OnA through a class that derives from the one declaring it.
class DerivedListener : public Listener {
    ENGINE_OBJECT(DerivedListener, Listener, "Tests.Events.DerivedListener")
public:
    void OnV(EventArgs*) override { testing_support::Journal().push_back(GetName() + ":overridden V"); }
};

inline Listener* MakeListener(const std::string& name) {
    return engine::SceneObject::Create(name)->AddComponent<Listener>();
}

} // namespace events_testing
