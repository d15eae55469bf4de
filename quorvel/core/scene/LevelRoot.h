#pragma once
// LevelRoot: marks the root scene object of a level template. The level flow finds the placeholders
// a template's host scene holds by it, and logs each level as it is set up.

#include "quorvel/core/scene/ZKBehaviour.h"

namespace Quorvel::Managers::Scene {

class LevelRoot : public Game::ZKBehaviour {
    ENGINE_OBJECT(LevelRoot, Game::ZKBehaviour, "Quorvel.Managers.Scene.LevelRoot")

public:
    // Writes "Initalized Level: <scene object name>".
    void OnSceneLoadComplete() override;
    // Holds nothing to release; the level flow calls it when it removes a placeholder root.
    void Dispose() {}
};

} // namespace Quorvel::Managers::Scene
