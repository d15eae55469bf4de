#pragma once
// MultiplePathGenerator: a long track assembled from `amountOfPathsToGenerate` generated segments
// ("Path Holder 0", "Path Holder 1", ...), each a child object with a random or zig-zag generator,
// joined by middle pieces cloned from `middleParts`. Each piece is placed by its origin at the end
// of the segment before it; the next segment starts at the piece's `endAnchorTransform`.
//
// Zig-zag segments are chained by their measured ends, the way the zig-zag generator places its own
// finish object. An assembly that fails part-way takes down everything it had built, so the scene is
// left as it was before the run, and the error goes on to the caller.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

class MiddlePartAnchors : public engine::Component {
    ENGINE_OBJECT(MiddlePartAnchors, engine::Component, "MiddlePartAnchors")

public:
    static void Bind(engine::TypeBuilder<MiddlePartAnchors>& type) {
        type.Field("endAnchorTransform", &MiddlePartAnchors::endAnchorTransform).RunsWhileEdited();
    }

    // Where the next segment begins: a child of the piece.
    engine::Ref<engine::Transform> endAnchorTransform;

    engine::Vector3 StartAnchor() const { return GetTransform().GetPosition(); }
    // Throw engine::MissingReference when endAnchorTransform is not set.
    engine::Vector3 EndAnchor() const { return endAnchorTransform->GetPosition(); }
    engine::Quaternion EndAnchorRotation() const { return endAnchorTransform->GetRotation(); }
};

class MultiplePathGenerator : public engine::Component {
    ENGINE_OBJECT(MultiplePathGenerator, engine::Component, "MultiplePathGenerator")

public:
    static void Bind(engine::TypeBuilder<MultiplePathGenerator>& type);

    int amountOfPathsToGenerate = 3;
    std::vector<engine::Ref<engine::SceneObject>> middleParts;
    bool useZigZagPath = false;
    std::vector<engine::Ref<engine::SceneObject>> pathHolders;
    std::vector<engine::Ref<engine::SceneObject>> arrangedPathPieces;
    engine::Ref<engine::SceneObject> startTemplate;
    engine::Ref<engine::SceneObject> finishTemplate;

    // Clears the last assembly, then builds a new one.
    void GenerateMultiPath();
    // Destroys every object of the last assembly once, in track order, and empties both lists.
    void ClearPath();
    void ArrangePath();
    void GenerateCurvedPaths();
    // A random template of middleParts; throws std::out_of_range when there is none.
    engine::SceneObject& GetRandomMiddlePart() const;
    engine::SceneObject& SpawnedMiddlePart(const engine::Vector3& position, const engine::Quaternion& rotation);
};
