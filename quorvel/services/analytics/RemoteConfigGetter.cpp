/*
 * Walks an authored list of variables and has each refresh itself, at initialisation and again on
 * every LevelLoaded event.
 */
#include "quorvel/services/analytics/RemoteConfigGetter.h"

#include <string>

namespace Quorvel::Utility {

void RemoteConfigGetter::Bind(engine::TypeBuilder<RemoteConfigGetter>& type) {
    type.Field("variables", &RemoteConfigGetter::variables);
}

void RemoteConfigGetter::Initialize(Managers::Events::EventManager& bus) {
    // Registered before the first refresh, so the handler is already in place if that refresh
    // throws on a missing entry.
    bus.Register(EventTypes::LevelLoaded, Managers::Events::EventHandler(*this, &RemoteConfigGetter::OnLevelLoaded), false);
    GetVariablesFromRemote();
}

void RemoteConfigGetter::OnLevelLoaded(Managers::Events::EventArgs*) { GetVariablesFromRemote(); }

void RemoteConfigGetter::GetVariablesFromRemote() {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        ConfigVariable* variable = variables[i].Get();
        // With entry 2 unset, entries 0 and 1 have already been refreshed when this throws.
        if (!variable)
            throw engine::MissingReference("RemoteConfigGetter " + GetName() + ": variables[" + std::to_string(i) +
                                           "] is not set");
        variable->GetFromRemote();
    }
}

} // namespace Quorvel::Utility
