#pragma once
// RemoteConfigGetter: refreshes a list of remote-configured variables, once when it is initialised and
// again whenever a level has loaded. Nothing in the game initialises one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/analytics/ConfigVariable.h"

namespace Quorvel::Utility {

class RemoteConfigGetter : public engine::Component {
    ENGINE_OBJECT(RemoteConfigGetter, engine::Component, "Quorvel.Utility.RemoteConfigGetter")

public:
    static void Bind(engine::TypeBuilder<RemoteConfigGetter>& type);

    std::vector<engine::Ref<ConfigVariable>> variables;

    // Registers OnLevelLoaded for LevelLoaded on `bus`, without auto-unregister, then refreshes.
    void Initialize(Managers::Events::EventManager& bus);
    // Handler of LevelLoaded: refreshes. `args` is not read.
    void OnLevelLoaded(Managers::Events::EventArgs* args);
    // Asks each variable, in list order, to refresh itself. A missing variable throws
    // engine::MissingReference; the variables after it are not asked.
    void GetVariablesFromRemote();
};

} // namespace Quorvel::Utility
