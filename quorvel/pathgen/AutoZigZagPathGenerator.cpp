/*
 * Lays out a random staircase of points, rounds its inner corners and hands the result to the
 * object's path and road components. GeneratePath drives the run: GeneratePoints checks the
 * settings and places the corners, PathPointsWithBewel replaces the inner ones with points from
 * GenerateBewelPoints, and the bezier path made from them goes to the PathComponent.
 * previousStartObject and previousFinishObject track the spawned clones for the placing, turning
 * and removing methods. The spawn methods and end queries read the path as it stands, so they
 * belong after GeneratePath.
 */
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/math/Random.h"
#include "quorvel/pathgen/RoadMeshCreator.h"
#include "quorvel/pathgen/StartAndFinish.h"

using namespace engine;

// Requiring the path component and the road builder lets a caller add this component and call
// GeneratePath straight away, as the multi-segment assembler does.
void AutoZigZagPathGenerator::Bind(TypeBuilder<AutoZigZagPathGenerator>& type) {
    type.Requires<PathComponent>()
        .Requires<RoadMeshCreator>()
        .Field("pathLenght", &AutoZigZagPathGenerator::pathLenght)
        .Field("amountOfPoints", &AutoZigZagPathGenerator::amountOfPoints)
        .Field("roadWidth", &AutoZigZagPathGenerator::roadWidth)
        .Field("cornerAngle", &AutoZigZagPathGenerator::cornerAngle)
        .Field("useY", &AutoZigZagPathGenerator::useY)
        .Field("yRandomness", &AutoZigZagPathGenerator::yRandomness)
        .Field("cornerBewelResolution", &AutoZigZagPathGenerator::cornerBewelResolution)
        .Field("cornerBewelRadius", &AutoZigZagPathGenerator::cornerBewelRadius)
        .Field("startTemplate", &AutoZigZagPathGenerator::startTemplate)
        .Field("finishTemplate", &AutoZigZagPathGenerator::finishTemplate)
        .Field("useStartAndFinish", &AutoZigZagPathGenerator::useStartAndFinish)
        .Method("GeneratePath", &AutoZigZagPathGenerator::GeneratePath)
        .Method("UpdateStartAndFinish", &AutoZigZagPathGenerator::UpdateStartAndFinish)
        .Method("RemovePreviousStartAndFinish", &AutoZigZagPathGenerator::RemovePreviousStartAndFinish)
        .RunsWhileEdited();
}

void AutoZigZagPathGenerator::CheckSettings() const {
    if (amountOfPoints <= 0)
        throw std::out_of_range(fmt::format(
            "AutoZigZagPathGenerator: amountOfPoints is {}; the point array cannot hold point 0", amountOfPoints));
    // -1 passes, as does 0: PathPointsWithBewel then copies no arc points, so just the two end
    // points remain.
    if (cornerBewelResolution < -1)
        throw std::out_of_range(fmt::format(
            "AutoZigZagPathGenerator: cornerBewelResolution is {}; an arc cannot have fewer than 0 points",
            cornerBewelResolution));
    // Finiteness is tested before the sign because NaN < 0 is false, so a NaN radius would pass
    // the check below.
    for (const auto& [value, name] :
         {std::pair{pathLenght, "pathLenght"}, std::pair{roadWidth, "roadWidth"}, std::pair{cornerAngle, "cornerAngle"},
          std::pair{yRandomness, "yRandomness"}, std::pair{cornerBewelRadius, "cornerBewelRadius"}})
        if (!std::isfinite(value))
            throw std::invalid_argument(fmt::format("AutoZigZagPathGenerator: {} must be a finite number", name));
    if (cornerBewelRadius < 0.0f)
        throw std::invalid_argument(
            fmt::format("AutoZigZagPathGenerator: cornerBewelRadius must be 0 or more, not {}", cornerBewelRadius));
}

// With pathLenght 100 and 5 points each leg is 25: z grows to 25, x moves by 25 either way, z
// grows to 50, and x moves again. Two side steps never follow each other, so the track cannot
// double back on itself. A negative pathLenght is accepted and runs the stairs toward -z.
std::vector<Vector3> AutoZigZagPathGenerator::GeneratePoints() const {
    CheckSettings();
    const int n = amountOfPoints;
    std::vector<Vector3> points(static_cast<std::size_t>(n));
    // A single point has no legs, and going on would divide by n - 1 = 0.
    if (n == 1) return points;
    const float leg = pathLenght / static_cast<float>(n - 1);
    for (int i = 1; i < n; ++i) {
        Vector3 offset;
        if (i % 2 == 1) {
            offset = Vector3(0, 0, leg);
        } else {
            const int side = Random::Range(0, 2);
            offset = Vector3(leg * static_cast<float>(2 * side - 1), 0, 0);
        }
        // Heights add up, since each point starts from the one before: with yRandomness 2, point 4
        // can lie up to 8 above or below point 0.
        if (useY) offset.y = Random::Range(-yRandomness, yRandomness);
        points[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i - 1)] + offset;
    }
    return points;
}

// Returns the member list itself, so the next call overwrites what an earlier caller still refers
// to. 5 points at resolution 10 give 2 ends and 3 corners of 10 points, 32 in all; a single
// generated point is listed twice, as first and last.
const std::vector<Vector3>& AutoZigZagPathGenerator::PathPointsWithBewel(const std::vector<Vector3>& generated) {
    beweledPathPoints.clear();
    if (generated.empty()) return beweledPathPoints;
    const std::size_t n = generated.size();
    beweledPathPoints.push_back(generated[0]);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::vector<Vector3> arc = GenerateBewelPoints(generated[i - 1], generated[i], generated[i + 1]);
        // The arc holds one point more than is copied: for 90 degrees in 10 steps, the copied
        // points stop after 81 degrees.
        for (int j = 0; j < cornerBewelResolution; ++j) beweledPathPoints.push_back(arc[static_cast<std::size_t>(j)]);
    }
    beweledPathPoints.push_back(generated[n - 1]);
    return beweledPathPoints;
}

std::vector<Vector3> AutoZigZagPathGenerator::GenerateBewelPoints(const Vector3& prev, const Vector3& c,
                                                                  const Vector3& next) const {
    const int k = cornerBewelResolution;
    if (k < 0) return {};
    const float r = cornerBewelRadius;
    // The rows in order: which way the path comes in and goes out, the arc's centre as offsets
    // from the corner, and the angle of its first point and the way it sweeps.
    struct Row {
        bool (*holds)(const Vector3& prev, const Vector3& c, const Vector3& next);
        float centreX;
        float centreZ;
        float startAngle;
        float sweep;
    };
    // The first matching row wins, and height is not compared. Take corner (0, 0, 25), entered
    // from (0, 0, 0) and left toward (25, 0, 25), with radius 5: the fourth row holds, the centre
    // is x 5, z 20, and the arc runs from 180 degrees at (0, 0, 20) back to 90 degrees at (5, 0,
    // 25), so both ends lie on the legs.
    static constexpr Row kRows[] = {
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.z > c.z && n.x > c.x; }, 1, 1, 180, 1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.x > c.x && n.z > c.z; }, 1, 1, 270, -1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.x > c.x && n.z < c.z; }, 1, -1, 90, 1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.z < c.z && n.x > c.x; }, 1, -1, 180, -1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.x < c.x && n.z < c.z; }, -1, -1, 90, -1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.z < c.z && n.x < c.x; }, -1, -1, 0, 1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.z > c.z && n.x < c.x; }, -1, 1, 0, -1},
        {[](const Vector3& p, const Vector3& c, const Vector3& n) { return p.x < c.x && n.z > c.z; }, -1, 1, 270, 1},
    };
    for (const Row& row : kRows) {
        if (!row.holds(prev, c, next)) continue;
        std::vector<Vector3> arc(static_cast<std::size_t>(k + 1));
        // Resolution 0 has no steps to divide by; its single point sits at the start angle.
        const float step = k > 0 ? cornerAngle / static_cast<float>(k) : 0.0f;
        const float cx = c.x + row.centreX * r;
        const float cz = c.z + row.centreZ * r;
        for (int j = 0; j <= k; ++j) {
            const float theta = (row.startAngle + row.sweep * static_cast<float>(j) * step) * 3.1415927f / 180.0f;
            arc[static_cast<std::size_t>(j)] = Vector3(cx + r * std::cos(theta), c.y, cz + r * std::sin(theta));
        }
        return arc;
    }
    // No row: a straight or degenerate corner keeps its own point rather than arc points at the
    // origin, which would route the road through (0, 0, 0).
    return std::vector<Vector3>(static_cast<std::size_t>(k + 1), c);
}

PathComponent& AutoZigZagPathGenerator::Path() const {
    PathComponent* path = GetComponent<PathComponent>();
    if (!path) throw MissingReference("AutoZigZagPathGenerator: there is no PathComponent on its object");
    return *path;
}

// The points and the path component are obtained before anything is changed, so a throw from
// either leaves the road's settings as they were. A missing road is reported last, once the path
// and the end objects are in place.
void AutoZigZagPathGenerator::GeneratePath() {
    RoadMeshCreator* road = GetComponent<RoadMeshCreator>();
    const std::vector<Vector3> points = GeneratePoints();
    PathComponent& path = Path();
    // The road takes its settings first, so the rebuilds the path changes set off draw it right.
    if (road) {
        road->flattenSurface = true;
        road->textureTilingy = pathLenght;
        road->roadWidth = roadWidth;
    }
    BezierPath bezier(PathPointsWithBewel(points), false, PathSpace::xyz);
    bezier.SetGlobalNormalsAngle(90.0f);
    bezier.SetAutoControlLength(0.01f);
    path.SetBezierPath(std::move(bezier));
    path.SetMaxAngleError(45.0f);

    // Old clones go even when useStartAndFinish is off, and before their references are
    // overwritten below.
    RemovePreviousStartAndFinish();
    if (useStartAndFinish) {
        Transform& parent = GetTransform();
        previousStartObject = &StartAndFinish::CloneTemplate(startTemplate, parent, "AutoZigZagPathGenerator: startTemplate");
        previousFinishObject =
            &StartAndFinish::CloneTemplate(finishTemplate, parent, "AutoZigZagPathGenerator: finishTemplate");
        StartAndFinish::PlaceBoth(path, previousStartObject.Get(), previousFinishObject.Get());
    }
    if (!road) throw MissingReference("AutoZigZagPathGenerator: there is no RoadMeshCreator on its object");
}

// RoadMeshCreator calls this at the end of PathUpdated, so the end objects follow the path. Unlike
// Path(), it returns quietly when there is no path component.
void AutoZigZagPathGenerator::UpdateStartAndFinish() {
    const PathComponent* path = GetComponent<PathComponent>();
    if (!path) return;
    StartAndFinish::PlaceBoth(*path, previousStartObject.Get(), previousFinishObject.Get());
}

void AutoZigZagPathGenerator::RemovePreviousStartAndFinish() {
    StartAndFinish::RemoveBoth(previousStartObject, previousFinishObject);
}

void AutoZigZagPathGenerator::AdjustRotations() {
    StartAndFinish::AdjustRotations(previousStartObject.Get(), previousFinishObject.Get());
}

void AutoZigZagPathGenerator::SpawnStart() { SpawnAtEnd(startTemplate, previousStartObject, false); }

void AutoZigZagPathGenerator::SpawnFinish() { SpawnAtEnd(finishTemplate, previousFinishObject, true); }

// The clone is recorded before Path() can throw, so RemovePreviousStartAndFinish can still find
// it.
void AutoZigZagPathGenerator::SpawnAtEnd(const Ref<SceneObject>& original, Ref<SceneObject>& spawned, bool atFinish) {
    SceneObject& object = StartAndFinish::CloneTemplate(
        original, GetTransform(), atFinish ? "AutoZigZagPathGenerator: finishTemplate" : "AutoZigZagPathGenerator: startTemplate");
    spawned = &object;
    StartAndFinish::PlaceAtEnd(Path(), object, atFinish);
    AdjustRotations();
}

// The measured length is used because it differs from pathLenght: rounding a 90 degree corner at
// radius 5 trades 10 units of leg for about 7.9 of arc, while useY lengthens the legs.
Vector3 AutoZigZagPathGenerator::GetEndPoint() const {
    const VertexPath& path = Path().GetVertexPath();
    return path.GetPointAtDistance(path.Length(), EndOfPathInstruction::Stop);
}

Quaternion AutoZigZagPathGenerator::GetEndRotation() const {
    const VertexPath& path = Path().GetVertexPath();
    return path.GetRotationAtDistance(path.Length(), EndOfPathInstruction::Stop);
}
