#pragma once
// A shared record of notifications, written by test components and read by the assertions.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testing_support {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> entries;
    return entries;
}

// The entries since the last call, clearing the journal.
inline std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(Journal());
    return out;
}

// Writes "<object name>:<notification>" for every notification it receives.
class Recorder : public engine::Component {
    ENGINE_OBJECT(Recorder, engine::Component, "Tests.Recorder")
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnTransformParentChanged() override { Note("OnTransformParentChanged"); }

    bool recordFrameCalls = true;

private:
    void Note(const char* what) {
        const std::string name = what;
        if (!recordFrameCalls && (name == "Update" || name == "LateUpdate" || name == "FixedUpdate")) return;
        Journal().push_back(GetName() + ":" + name);
    }
};

} // namespace testing_support
