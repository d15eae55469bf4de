/*
 * Draws random anchors, sets up the road beside it and replaces the object's path with a curve
 * through them. Replacing the path can set off the road's rebuild at once, and that rebuild calls
 * back into UpdateStartAndFinish while GeneratePath is still running. The start and finish objects
 * of the last run are therefore still referenced at that moment and are dealt with only
 * afterwards.
 */
#include "quorvel/pathgen/AutoPathGenerator.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/math/Random.h"
#include "quorvel/pathgen/RoadMeshCreator.h"
#include "quorvel/pathgen/StartAndFinish.h"

using namespace engine;

void AutoPathGenerator::Bind(TypeBuilder<AutoPathGenerator>& type) {
    type.Requires<PathComponent>()
        .Requires<RoadMeshCreator>()
        .Field("amountOfPoints", &AutoPathGenerator::amountOfPoints)
        .Field("roadWidth", &AutoPathGenerator::roadWidth)
        .Field("xRandomness", &AutoPathGenerator::xRandomness)
        .Field("yRandomness", &AutoPathGenerator::yRandomness)
        .Field("useStartAndFinish", &AutoPathGenerator::useStartAndFinish)
        .Method("UpdateStartAndFinish", &AutoPathGenerator::UpdateStartAndFinish)
        .Method("RemovePreviousStartAndFinish", &AutoPathGenerator::RemovePreviousStartAndFinish)
        .RunsWhileEdited();
}

std::vector<Vector3> AutoPathGenerator::GeneratePoints() const {
    if (amountOfPoints <= 0)
        throw std::out_of_range(
            fmt::format("AutoPathGenerator: amountOfPoints is {}; the point array cannot hold point 0", amountOfPoints));
    // NaN or infinity would spread into the anchors. The width plays no part in them, but checking
    // it here stops a bad value before the road takes it.
    for (const auto& [value, name] : {std::pair{pathLenght, "pathLenght"}, std::pair{xRandomness, "xRandomness"},
                                      std::pair{yRandomness, "yRandomness"}, std::pair{roadWidth, "roadWidth"}})
        if (!std::isfinite(value))
            throw std::invalid_argument(fmt::format("AutoPathGenerator: {} must be a finite number", name));
    std::vector<Vector3> points(static_cast<std::size_t>(amountOfPoints));
    // Leaves before the division below, which would be by zero for a single point.
    if (amountOfPoints == 1) return points;
    // A length of 100 with 5 points gives a step of 25, so the anchors lie at z 0, 25, 50, 75 and
    // 100.
    const float step = pathLenght / static_cast<float>(amountOfPoints - 1);
    for (int i = 1; i < amountOfPoints; ++i) {
        const float x = Random::Range(-xRandomness, xRandomness);
        const float y = Random::Range(-yRandomness, yRandomness);
        points[static_cast<std::size_t>(i)] = Vector3(x, y, step * static_cast<float>(i));
    }
    return points;
}

void AutoPathGenerator::GeneratePath() {
    RoadMeshCreator* road = GetComponent<RoadMeshCreator>();
    // Drawn before anything is changed, so settings that throw leave both the road and the old
    // path as they were.
    const std::vector<Vector3> points = GeneratePoints();
    // The road takes its settings before the path changes, so the rebuild the change sets off
    // draws the new path at the new width.
    if (road) {
        road->flattenSurface = true;
        // Ties the texture's repeats to the track's length, so a longer track does not stretch the
        // surface.
        road->textureTilingy = pathLenght;
        // The road lays this width out on either side of the path, so 3 makes a surface 6 across.
        road->roadWidth = roadWidth;
    }

    // Kept in the base's field, which its start and end queries need.
    pathComponent = GetComponent<PathComponent>();
    BezierPath path(points, false, PathSpace::xyz);
    path.SetGlobalNormalsAngle(90.0f);
    path.SetAutoControlLength(0.3f);
    pathComponent->SetBezierPath(std::move(path));
    RemovePreviousStartAndFinish();
    if (useStartAndFinish) {
        SpawnStart();
        SpawnFinish();
        // The adjustment is for a pair; a lone object left from before stays as it is.
        if (previousStartObject && previousFinishObject)
            StartAndFinish::AdjustRotations(previousStartObject.Get(), previousFinishObject.Get());
    }
    if (!road) throw MissingReference("AutoPathGenerator: there is no RoadMeshCreator on its object");
}

void AutoPathGenerator::UpdateStartAndFinish() {
    const PathComponent* path = GetComponent<PathComponent>();
    // The road calls this at the end of each rebuild pass, even when it has no path to draw, so a
    // missing path is passed over quietly.
    if (!path) return;
    StartAndFinish::PlaceBoth(*path, previousStartObject.Get(), previousFinishObject.Get());
}

void AutoPathGenerator::RemovePreviousStartAndFinish() {
    StartAndFinish::RemoveBoth(previousStartObject, previousFinishObject);
}
