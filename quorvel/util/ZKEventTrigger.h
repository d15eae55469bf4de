#pragma once
// ZKEventTrigger: fires an authored list of calls, for UI controls and animation events to bind to.

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace Quorvel::Utility {

class ZKEventTrigger : public engine::Component {
    ENGINE_OBJECT(ZKEventTrigger, engine::Component, "Quorvel.Utility.ZKEventTrigger")

public:
    static void Bind(engine::TypeBuilder<ZKEventTrigger>& type);

    // Invokes every call of the authored list, in its order.
    void Raise();

private:
    engine::CallbackList myEvent;
};

} // namespace Quorvel::Utility
