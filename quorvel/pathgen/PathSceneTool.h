#pragma once
// PathSceneTool: the base of components that build something from a path component, such as the
// road mesh. The tool hears of every change to the path component on its own object and, with
// autoUpdate set, rebuilds at once; TriggerUpdate rebuilds on request.

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/path/PathComponent.h"

class PathSceneTool : public engine::Component {
    ENGINE_OBJECT(PathSceneTool, engine::Component, "PathSceneTool")

public:
    static void Bind(engine::TypeBuilder<PathSceneTool>& type);

    // Called when the component is destroyed.
    engine::CallbackList onDestroyed;
    // The path built from; a tool added without one takes the path component of its own object.
    engine::Ref<engine::PathComponent> pathComponent;
    // Rebuild whenever the path changes.
    bool autoUpdate = true;

    // Rebuilds now.
    void TriggerUpdate() { PathUpdated(); }
    // The path component's vertex path; throws engine::MissingReference without a path component.
    const engine::VertexPath& path() const { return pathComponent->GetVertexPath(); }

    // What the tool does with a changed path.
    virtual void PathUpdated() = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPathModified();
};
