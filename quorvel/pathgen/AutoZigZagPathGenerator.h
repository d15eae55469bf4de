#pragma once
// AutoZigZagPathGenerator: a staircase track of `amountOfPoints` points whose legs, of equal length
// summing to `pathLenght`, alternate one step forward (+z) and one step to a random side (±x),
// optionally drifting up and down by up to `yRandomness` per point. Each inner corner is replaced by
// a circular arc of radius `cornerBewelRadius` sweeping `cornerAngle` degrees in
// `cornerBewelResolution` steps, so the road turns in rounded bends. Adding it adds the path
// component and the road builder; it places the start and finish objects itself.
//
// A corner that matches no direction row of the arc table (a straight run or a degenerate corner)
// keeps its corner point in place of the arc.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/path/PathComponent.h"

class AutoZigZagPathGenerator : public engine::Component {
    ENGINE_OBJECT(AutoZigZagPathGenerator, engine::Component, "AutoZigZagPathGenerator")

public:
    static void Bind(engine::TypeBuilder<AutoZigZagPathGenerator>& type);

    // Path Creation Fields
    float pathLenght = 100.0f;
    int amountOfPoints = 5;
    float roadWidth = 3.0f;
    float cornerAngle = 90.0f;
    // UpAndDownRandomness
    bool useY = false;
    float yRandomness = 0.0f;
    // Bevel Related Fields
    int cornerBewelResolution = 10;
    float cornerBewelRadius = 5.0f;
    engine::Ref<engine::SceneObject> startTemplate;
    engine::Ref<engine::SceneObject> finishTemplate;
    engine::Ref<engine::SceneObject> previousStartObject;
    engine::Ref<engine::SceneObject> previousFinishObject;
    std::vector<engine::Vector3> beweledPathPoints;
    bool useStartAndFinish = false;

    // Builds a new zig-zag path, places the start and finish objects when asked and sets the road up.
    // Settings out of range throw before the path is touched.
    void GeneratePath();
    void UpdateStartAndFinish();
    void RemovePreviousStartAndFinish();

    // For the multi-segment assembler, which chains zig-zag segments by their measured ends: clone
    // the start or finish template at that end of the path, and the path's point and rotation there.
    void SpawnStart();
    void SpawnFinish();
    engine::Vector3 GetEndPoint() const;
    engine::Quaternion GetEndRotation() const;

    std::vector<engine::Vector3> GeneratePoints() const;
    const std::vector<engine::Vector3>& PathPointsWithBewel(const std::vector<engine::Vector3>& generatedPoints);
    // The cornerBewelResolution + 1 points of the arc that rounds corner c between prev and next.
    std::vector<engine::Vector3> GenerateBewelPoints(const engine::Vector3& prev, const engine::Vector3& c,
                                                     const engine::Vector3& next) const;

private:
    void CheckSettings() const;
    void AdjustRotations();
    void SpawnAtEnd(const engine::Ref<engine::SceneObject>& original, engine::Ref<engine::SceneObject>& spawned,
                    bool atFinish);
    engine::PathComponent& Path() const;
};
