/*
 * Registers the concrete path-generation components with the engine. The abstract bases get no
 * call of their own, and a new component needs its own line here.
 */
#include "quorvel/pathgen/PathGenTypes.h"

#include "engine/core/TypeInfo.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

void RegisterPathGenTypes() {
    engine::RegisterType<RoadMeshCreator>();
    engine::RegisterType<AutoPathGenerator>();
    engine::RegisterType<AutoZigZagPathGenerator>();
    engine::RegisterType<MultiplePathGenerator>();
    engine::RegisterType<MiddlePartAnchors>();
}
