#pragma once
// Counts a benchmark program's heap allocations: include it in exactly one source of the program.

#include "engine/runtime/AllocationCounter.h"

namespace bench {
using engine::CountingMalloc;
using engine::HeapAllocations;
} // namespace bench
