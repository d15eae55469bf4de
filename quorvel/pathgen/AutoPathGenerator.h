#pragma once
// AutoPathGenerator: a track that runs `pathLenght` forward along local z through `amountOfPoints`
// evenly spaced anchors, each offset at random by up to xRandomness sideways and yRandomness up or
// down (the first stays at the origin). Adding it adds the path component and the road builder.
//
// Its spawn operations place nothing, so `useStartAndFinish` has no objects to place or turn here;
// the zig-zag generator is the one that places start and finish objects.

#include <vector>

#include "quorvel/pathgen/PathGeneratorBase.h"

class AutoPathGenerator : public PathGeneratorBase {
    ENGINE_OBJECT(AutoPathGenerator, PathGeneratorBase, "AutoPathGenerator")

public:
    static void Bind(engine::TypeBuilder<AutoPathGenerator>& type);

    // Path Creation Fields
    int amountOfPoints = 5;
    float roadWidth = 3.0f;
    float xRandomness = 0.0f;
    float yRandomness = 0.0f;
    engine::Ref<engine::SceneObject> previousStartObject;
    engine::Ref<engine::SceneObject> previousFinishObject;
    bool useStartAndFinish = false;

    // Builds a new random path and sets the road up for it. Settings out of range throw
    // before the path is touched; a missing road builder throws after it is set.
    void GeneratePath() override;
    void SpawnStart() override {}
    void SpawnFinish() override {}
    void UpdateStartAndFinish();
    void RemovePreviousStartAndFinish();

    // The anchors of a new path: (0, 0, 0), then one every pathLenght / (amountOfPoints - 1) along z.
    std::vector<engine::Vector3> GeneratePoints() const;
};
