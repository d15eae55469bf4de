/*
 * Logs a template root's name when ZKBehaviour::Initialize notifies it, in ascending priorityLevel
 * order.
 */
#include "quorvel/core/scene/LevelRoot.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Quorvel::Managers::Scene {

void LevelRoot::OnSceneLoadComplete() { engine::Log::Info("Initalized Level: " + GetSceneObject().GetName()); }

} // namespace Quorvel::Managers::Scene
