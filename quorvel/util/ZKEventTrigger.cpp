/*
 * Binds the call list as an authorable field and Raise as a method callable by name.
 */
#include "quorvel/util/ZKEventTrigger.h"

namespace Quorvel::Utility {

void ZKEventTrigger::Bind(engine::TypeBuilder<ZKEventTrigger>& type) {
    type.Field("myEvent", &ZKEventTrigger::myEvent).Method("Raise", &ZKEventTrigger::Raise);
}

void ZKEventTrigger::Raise() { myEvent.Invoke(); }

} // namespace Quorvel::Utility
