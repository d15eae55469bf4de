// The inspector's programs count their heap allocations, for its frame figures: the global operator
// new is replaced here, which links in with the inspector.

#include "engine/inspector/Items.h"
#include "engine/runtime/AllocationCounter.h"

namespace engine::inspector {

long HeapAllocationsSoFar() { return HeapAllocations(); }

} // namespace engine::inspector
