/*
 * Finds the path component a tool builds from and turns change notices into rebuilds, which run
 * through TriggerUpdate into the subclass's PathUpdated.
 */
#include "quorvel/pathgen/PathSceneTool.h"

#include "engine/core/SceneObject.h"

void PathSceneTool::Bind(engine::TypeBuilder<PathSceneTool>& type) {
    type.Field("onDestroyed", &PathSceneTool::onDestroyed)
        .Field("pathComponent", &PathSceneTool::pathComponent)
        .Field("autoUpdate", &PathSceneTool::autoUpdate)
        .Method("OnPathModified", &PathSceneTool::OnPathModified)
        .Method("TriggerUpdate", &PathSceneTool::TriggerUpdate);
}

void PathSceneTool::Awake() {
    if (!pathComponent) pathComponent = GetComponent<engine::PathComponent>();
}

void PathSceneTool::OnDestroy() {
    onDestroyed.Invoke();
}

// The lookup is repeated here because the path component may have been added after Awake ran.
void PathSceneTool::OnPathModified() {
    if (!pathComponent) pathComponent = GetComponent<engine::PathComponent>();
    if (autoUpdate) TriggerUpdate();
}
