/*
 * Builds a chain of generated track segments with randomly chosen middle pieces between them.
 * GenerateMultiPath clears the last assembly, then ArrangePath has GenerateCurvedPaths make all
 * the segments and walks along them, putting each piece at the end of the segment before it and
 * each later segment at the end anchor of the piece before it. Segment hides which kind of
 * generator a holder carries. pathHolders lists the segments and arrangedPathPieces the track in
 * order; ClearPath destroys what the second one lists.
 */
#include "quorvel/pathgen/MultiplePathGenerator.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"

using namespace engine;

namespace {

// A segment's generator, whichever kind it carries, as the chaining needs it.
struct Segment {
    // At least one of these is set once the constructor returns, and random wins when both are.
    PathGeneratorBase* random = nullptr;
    AutoZigZagPathGenerator* zigZag = nullptr;

    explicit Segment(const SceneObject& holder)
        : random(holder.GetComponent<PathGeneratorBase>()), zigZag(holder.GetComponent<AutoZigZagPathGenerator>()) {
        if (!random && !zigZag)
            throw MissingReference(fmt::format("MultiplePathGenerator: '{}' carries no path generator", holder.GetName()));
    }
    Vector3 EndPoint() const { return random ? random->GetEndPoint() : zigZag->GetEndPoint(); }
    Quaternion EndRotation() const { return random ? random->GetEndRotation() : zigZag->GetEndRotation(); }
    // Hands the template to the segment's generator and has it place the start or the finish.
    void Spawn(bool finish, const Ref<SceneObject>& original) const {
        // The random generator is given the template even when it is empty; its own spawn method
        // decides what to do with it.
        if (random) {
            (finish ? random->finishTemplate : random->startTemplate) = original;
            finish ? random->SpawnFinish() : random->SpawnStart();
        } else if (original) {
            // A zig-zag segment clones what it is given; with no template there is nothing to place.
            (finish ? zigZag->finishTemplate : zigZag->startTemplate) = original;
            finish ? zigZag->SpawnFinish() : zigZag->SpawnStart();
        }
    }
};

// Throws rather than returning null, since without the anchor the next segment has no place to
// start.
Transform& EndAnchorOf(const SceneObject& piece) {
    const MiddlePartAnchors* anchors = piece.GetComponent<MiddlePartAnchors>();
    Transform* end = anchors ? anchors->endAnchorTransform.Get() : nullptr;
    if (!end)
        throw MissingReference(fmt::format(
            "MultiplePathGenerator: middle piece '{}' has no MiddlePartAnchors with its endAnchorTransform set",
            piece.GetName()));
    return *end;
}

} // namespace

void MultiplePathGenerator::Bind(TypeBuilder<MultiplePathGenerator>& type) {
    type.Field("amountOfPathsToGenerate", &MultiplePathGenerator::amountOfPathsToGenerate)
        .Field("middleParts", &MultiplePathGenerator::middleParts)
        .Field("useZigZagPath", &MultiplePathGenerator::useZigZagPath)
        .Field("pathHolders", &MultiplePathGenerator::pathHolders)
        .Field("arrangedPathPieces", &MultiplePathGenerator::arrangedPathPieces)
        .Field("startTemplate", &MultiplePathGenerator::startTemplate)
        .Field("finishTemplate", &MultiplePathGenerator::finishTemplate)
        .Method("GenerateMultiPath", &MultiplePathGenerator::GenerateMultiPath)
        .RunsWhileEdited();
}

void MultiplePathGenerator::GenerateMultiPath() {
    ClearPath();
    ArrangePath();
}

void MultiplePathGenerator::ClearPath() {
    if (arrangedPathPieces.empty()) return;
    // A one-segment assembly lists its holder twice; a destroyed object reads as none the second time.
    for (const Ref<SceneObject>& piece : arrangedPathPieces)
        if (SceneObject* object = piece.Get()) Object::DestroyImmediate(object);
    pathHolders.clear();
    arrangedPathPieces.clear();
}

// Each holder is recorded before its path is generated, so if GeneratePath throws, the cleanup in
// ArrangePath still finds it. The segments are not chained yet; ArrangePath moves them into place.
void MultiplePathGenerator::GenerateCurvedPaths() {
    for (int a = 0; a < amountOfPathsToGenerate; ++a) {
        SceneObject& holder = *SceneObject::Create(fmt::format("Path Holder {}", a), GetTransform());
        pathHolders.emplace_back(&holder);
        if (useZigZagPath)
            holder.AddComponent<AutoZigZagPathGenerator>()->GeneratePath();
        else
            holder.AddComponent<AutoPathGenerator>()->GeneratePath();
    }
}

SceneObject& MultiplePathGenerator::GetRandomMiddlePart() const {
    const int count = static_cast<int>(middleParts.size());
    const int index = Random::Range(0, count);
    // An empty list fails the index test, so nothing is read from it. A slot left unset throws
    // when it is drawn, and the same template can be drawn more than once.
    SceneObject* part = index < count ? middleParts[static_cast<std::size_t>(index)].Get() : nullptr;
    if (!part)
        throw std::out_of_range(count == 0 ? std::string("MultiplePathGenerator: middleParts is empty")
                                           : fmt::format("MultiplePathGenerator: middleParts[{}] is not set", index));
    return *part;
}

SceneObject& MultiplePathGenerator::SpawnedMiddlePart(const Vector3& position, const Quaternion& rotation) {
    SceneObject& piece = *World::Current().Clone(GetRandomMiddlePart(), &GetTransform());
    // Set after the clone has its parent, so the given pose is the last word on where the piece
    // stands.
    piece.GetTransform().SetPositionAndRotation(position, rotation);
    return piece;
}

// Expects both lists to be empty: new holders are appended, and holders[0] is taken as the first
// segment. Three segments give holder 0, piece, holder 1, piece, holder 2. With one segment the
// loop is skipped and holder 0 serves as both first and last.
void MultiplePathGenerator::ArrangePath() {
    if (amountOfPathsToGenerate <= 0)
        throw std::out_of_range(fmt::format(
            "MultiplePathGenerator: amountOfPathsToGenerate is {}; there is no first segment to place",
            amountOfPathsToGenerate));
    std::vector<Ref<SceneObject>> pieces;
    try {
        GenerateCurvedPaths();
        const std::vector<Ref<SceneObject>> holders = pathHolders;
        const std::size_t n = holders.size();

        SceneObject& first = *holders[0];
        first.GetTransform().SetPosition(GetTransform().GetPosition());
        const Segment firstSegment(first);
        firstSegment.Spawn(false, startTemplate);
        arrangedPathPieces.push_back(holders[0]);
        // The end is read after the holder has been moved, because the piece is placed at exactly
        // that point and rotation.
        SceneObject* piece = &SpawnedMiddlePart(firstSegment.EndPoint(), firstSegment.EndRotation());
        pieces.emplace_back(piece);
        arrangedPathPieces.emplace_back(piece);

        for (std::size_t k = 1; k + 1 < n; ++k) {
            // The last entry is a middle piece because the holder is pushed after this lookup;
            // pushed earlier, the holder itself would be asked for an end anchor.
            const Transform& anchor = EndAnchorOf(*arrangedPathPieces.back());
            SceneObject& holder = *holders[k];
            holder.GetTransform().SetPositionAndRotation(anchor.GetPosition(), anchor.GetRotation());
            arrangedPathPieces.push_back(holders[k]);
            const Segment segment(holder);
            piece = &SpawnedMiddlePart(segment.EndPoint(), segment.EndRotation());
            pieces.emplace_back(piece);
            arrangedPathPieces.emplace_back(piece);
        }

        const Transform& anchor = EndAnchorOf(*arrangedPathPieces.back());
        SceneObject& last = *holders[n - 1];
        last.GetTransform().SetPositionAndRotation(anchor.GetPosition(), anchor.GetRotation());
        Segment(last).Spawn(true, finishTemplate);
        arrangedPathPieces.push_back(holders[n - 1]);
    } catch (...) {
        // Everything this run made goes, listed or not, so the next run starts from a clean scene.
        for (const Ref<SceneObject>& object : pieces)
            if (SceneObject* alive = object.Get()) Object::DestroyImmediate(alive);
        // Goes through pathHolders rather than the arranged list, because a failure can come
        // before a holder has been arranged.
        for (const Ref<SceneObject>& holder : pathHolders)
            if (SceneObject* alive = holder.Get()) Object::DestroyImmediate(alive);
        pathHolders.clear();
        arrangedPathPieces.clear();
        throw;
    }
}
