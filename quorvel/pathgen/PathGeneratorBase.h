#pragma once
// PathGeneratorBase: a generator that builds its object's path, with the start and end of the path
// as the multi-segment assembler chains them. The end queries measure the nominal `pathLenght`
// along the path, stopping at its end.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"

class PathGeneratorBase : public engine::Component {
    ENGINE_OBJECT(PathGeneratorBase, engine::Component, "PathGeneratorBase")

public:
    static void Bind(engine::TypeBuilder<PathGeneratorBase>& type);

    float pathLenght = 100.0f;
    engine::Ref<engine::SceneObject> startTemplate;
    engine::Ref<engine::SceneObject> finishTemplate;
    engine::Ref<engine::PathComponent> pathComponent;

    virtual void GeneratePath() = 0;
    // Place the start or finish object; the base places nothing.
    virtual void SpawnStart() {}
    virtual void SpawnFinish() {}
    // Points and rotations of the path at distance 0 and at pathLenght; throw
    // engine::MissingReference before the path component is known.
    virtual engine::Vector3 GetStartPoint();
    virtual engine::Quaternion GetStartRotation();
    virtual engine::Vector3 GetEndPoint();
    virtual engine::Quaternion GetEndRotation();
};
