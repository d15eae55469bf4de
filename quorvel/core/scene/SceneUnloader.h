#pragma once
// SceneUnloader: a start-up component for builds that begin in "EmptyScene". Before its first frame
// it unloads every loaded scene except "EmptyScene" and "ManagerScene", one after the other, loads
// "ManagerScene" beside them if it was not there, runs the bootstrap's Initialize, and finally asks
// "EmptyScene" to go.

#include "engine/core/Component.h"
#include "engine/runtime/Routine.h"

namespace Quorvel::Managers::Scene {

class SceneUnloader : public engine::Component {
    ENGINE_OBJECT(SceneUnloader, engine::Component, "Quorvel.Managers.Scene.SceneUnloader")

public:
    void Start() override;

private:
    engine::Routine UnloadScenes();
};

} // namespace Quorvel::Managers::Scene
