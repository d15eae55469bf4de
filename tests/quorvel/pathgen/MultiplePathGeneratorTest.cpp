// Assembling a track from segments and middle pieces: order, names and joints, clearing before a
// new run, one segment, zig-zag segments, and what a failed assembly leaves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "math/MathTestUtil.h"
#include "quorvel/pathgen/AutoPathGenerator.h"
#include "quorvel/pathgen/AutoZigZagPathGenerator.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"

namespace {

using namespace engine;
using mathtest::Near;
using testing::HasSubstr;

// Keeps the templates in a scene of their own, apart from the track, so the assembler's child
// count covers just what it generated. The assembler stands at (1, 0, 2) instead of the origin, so
// a joint computed in local space but used as a world position would show up in the expected
// coordinates.
class MultiplePathGeneratorTest : public testing::Test {
protected:
    MultiplePathGeneratorTest() {
        app.SetEditing(true);
        // A bridge: enters at its origin, the next segment starts 10 ahead and turned right.
        bridge = SceneObject::Create("Bridge", &pieces);
        end = SceneObject::Create("End", bridge->GetTransform());
        end->GetTransform().SetLocalPosition(Vector3(0, 0, 10));
        end->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
        bridge->AddComponent<MiddlePartAnchors>()->endAnchorTransform = &end->GetTransform();
        assembler = SceneObject::Create("Track")->AddComponent<MultiplePathGenerator>();
        // With a single piece to choose from, every joint is a Bridge whichever way the assembler
        // picks, which makes names and positions predictable.
        assembler->middleParts.emplace_back(bridge);
        assembler->GetTransform().SetPosition(Vector3(1, 0, 2));
    }

    std::vector<std::string> Names(const std::vector<Ref<SceneObject>>& objects) {
        std::vector<std::string> names;
        // A Ref to a destroyed object tests false, so a dead entry shows up as "(gone)" in the
        // failure message instead of being dereferenced.
        for (const Ref<SceneObject>& object : objects) names.push_back(object ? object->GetName() : "(gone)");
        return names;
    }

    App app;
    // Initialised from app, so it must stay declared after it.
    Scene& pieces = app.GetWorld().CreateScene("Pieces");
    SceneObject* bridge = nullptr;
    SceneObject* end = nullptr;
    MultiplePathGenerator* assembler = nullptr;
};

TEST_F(MultiplePathGeneratorTest, ThreeSegmentsJoinedByPiecesInTrackOrder) {
    SceneObject& start = *SceneObject::Create("Start", &pieces);
    SceneObject& finish = *SceneObject::Create("Finish", &pieces);
    assembler->startTemplate = &start;
    assembler->finishTemplate = &finish;
    assembler->GenerateMultiPath();
    // The first and last segments are handed the templates; random segments place nothing.
    auto& first = *assembler->pathHolders[0]->GetComponent<AutoPathGenerator>();
    // Index 2 is the last of the three segments that the assembler makes by default.
    auto& last = *assembler->pathHolders[2]->GetComponent<AutoPathGenerator>();
    EXPECT_EQ(first.startTemplate.Get(), &start);
    EXPECT_EQ(last.finishTemplate.Get(), &finish);
    EXPECT_EQ(first.GetTransform().ChildCount(), 1) << "only the road";
    EXPECT_EQ(last.GetTransform().ChildCount(), 1) << "only the road";
    EXPECT_EQ(Names(assembler->pathHolders),
              (std::vector<std::string>{"Path Holder 0", "Path Holder 1", "Path Holder 2"}));
    // Segments and pieces alternate, three plus two, and a placed piece keeps its template's name
    // with no suffix.
    EXPECT_EQ(Names(assembler->arrangedPathPieces),
              (std::vector<std::string>{"Path Holder 0", "Bridge", "Path Holder 1", "Bridge", "Path Holder 2"}));
    const auto at = [&](int i) -> Transform& { return assembler->arrangedPathPieces[static_cast<std::size_t>(i)]->GetTransform(); };
    // Pieces hang directly under the assembler, as segments do, and not under the object they
    // follow; the child counts in the other tests rely on this.
    EXPECT_EQ(at(0).GetParent(), &assembler->GetTransform());
    EXPECT_EQ(at(1).GetParent(), &assembler->GetTransform());
    // Straight 100-unit segments: each joint continues where the object before it ends.
    EXPECT_TRUE(Near(at(0).GetPosition(), Vector3(1, 0, 2)));
    // The first segment runs from z = 2 to 102, where the bridge enters. The bridge's End anchor
    // lies 10 further on at z = 112 and is turned by 90 degrees, so the second segment starts
    // there and heads along +x.
    EXPECT_TRUE(Near(at(1).GetPosition(), Vector3(1, 0, 102), 1e-3f));
    EXPECT_TRUE(Near(at(2).GetPosition(), Vector3(1, 0, 112), 1e-3f));
    EXPECT_TRUE(Near(at(2).Forward(), Vector3::right, 1e-4f));
    // The second segment adds 100 along x, from 1 to 101, and the second bridge 10 more, to 111.
    // Its anchor turns another 90 degrees to the right, which leaves the third segment heading
    // back along -z.
    EXPECT_TRUE(Near(at(3).GetPosition(), Vector3(101, 0, 112), 1e-3f));
    EXPECT_TRUE(Near(at(4).GetPosition(), Vector3(111, 0, 112), 1e-3f));
    EXPECT_TRUE(Near(at(4).Forward(), Vector3::back, 1e-4f));
}

TEST_F(MultiplePathGeneratorTest, ASecondRunDestroysTheFirstRunsObjects) {
    assembler->GenerateMultiPath();
    // A copy, because the second run refills the assembler's own list. These Refs don't keep the
    // objects alive, so they show whether the first run's objects are gone.
    const std::vector<Ref<SceneObject>> first = assembler->arrangedPathPieces;
    assembler->GenerateMultiPath();
    for (const Ref<SceneObject>& object : first) EXPECT_FALSE(object);
    // Three segments and two pieces; leftovers of the first run would raise this to as many as 10.
    EXPECT_EQ(assembler->GetTransform().ChildCount(), 5);
    EXPECT_EQ(assembler->pathHolders.size(), 3u);
}

TEST_F(MultiplePathGeneratorTest, OneSegmentIsListedTwiceAndClearedOnce) {
    assembler->amountOfPathsToGenerate = 1;
    assembler->GenerateMultiPath();
    // The list has a segment on both sides of the piece, but both entries are the same object, so
    // pathHolders[0] is also the last segment.
    EXPECT_EQ(Names(assembler->arrangedPathPieces), (std::vector<std::string>{"Path Holder 0", "Bridge", "Path Holder 0"}));
    // The second placing wins: the bridge goes to the segment's end at z = 2 + 100 = 102, then the
    // segment itself moves to the bridge's anchor at 112.
    EXPECT_TRUE(Near(assembler->pathHolders[0]->GetTransform().GetPosition(), Vector3(1, 0, 112), 1e-3f));
    // Clearing meets the same object twice in the list and must destroy it just once.
    assembler->ClearPath();
    EXPECT_EQ(assembler->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(assembler->arrangedPathPieces.empty());
    EXPECT_TRUE(assembler->pathHolders.empty());
}

TEST_F(MultiplePathGeneratorTest, ZigZagSegmentsChainByTheirMeasuredEndsAndCarryStartAndFinish) {
    SceneObject& start = *SceneObject::Create("Start", &pieces);
    SceneObject& finish = *SceneObject::Create("Finish", &pieces);
    assembler->useZigZagPath = true;
    assembler->startTemplate = &start;
    assembler->finishTemplate = &finish;
    assembler->GenerateMultiPath();
    ASSERT_EQ(assembler->arrangedPathPieces.size(), 5u);
    // Only the first two segments have a piece after them. Segment k is followed by entry 2k + 1
    // of the arranged list, that is 1 and 3.
    for (int k = 0; k < 2; ++k) {
        auto& segment = *assembler->pathHolders[static_cast<std::size_t>(k)]->GetComponent<AutoZigZagPathGenerator>();
        const Transform& piece = assembler->arrangedPathPieces[static_cast<std::size_t>(2 * k + 1)]->GetTransform();
        // A zig-zag has no fixed length to add up, so the joint is checked against two sources:
        // the end the generator reports and the last vertex of the path it built. Both must agree
        // with the piece in world space.
        EXPECT_TRUE(Near(piece.GetPosition(), segment.GetEndPoint(), 1e-3f)) << k;
        const VertexPath& path = segment.GetComponent<PathComponent>()->GetVertexPath();
        EXPECT_TRUE(Near(piece.GetPosition(), path.GetPoint(path.NumPoints() - 1), 1e-3f)) << k;
    }
    auto& first = *assembler->pathHolders[0]->GetComponent<AutoZigZagPathGenerator>();
    auto& last = *assembler->pathHolders[2]->GetComponent<AutoZigZagPathGenerator>();
    // Unlike the random segments above, zig-zag segments do place the objects they are handed.
    // Both must exist before the lines below dereference them.
    ASSERT_TRUE(first.previousStartObject && last.previousFinishObject);
    EXPECT_EQ(first.previousStartObject->GetName(), "Start");
    // The start sits at the assembler's own position, where the first segment begins.
    EXPECT_TRUE(Near(first.previousStartObject->GetTransform().GetPosition(), Vector3(1, 0, 2), 1e-3f));
    EXPECT_TRUE(Near(last.previousFinishObject->GetTransform().GetPosition(), last.GetEndPoint(), 1e-3f));
}

TEST_F(MultiplePathGeneratorTest, AFailedAssemblyLeavesNothingBehind) {
    // Each row breaks one precondition and keeps the others valid, so the expected message can
    // come only from that one. The row with two segments covers a track with a single joint.
    const struct {
        const char* name;
        int segments;
        bool withParts;
        bool withAnchor;
        const char* message;
    } cases[] = {
        {"no middle parts", 3, false, true, "middleParts is empty"},
        {"piece without anchor", 3, true, false, "endAnchorTransform"},
        {"two segments, piece without anchor", 2, true, false, "endAnchorTransform"},
        {"no segments", 0, true, true, "amountOfPathsToGenerate"},
    };
    // The rows share one assembler, so each sets the count, the parts and the anchor afresh; the
    // anchor is put back on the bridge itself after a row that removed it.
    for (const auto& c : cases) {
        assembler->amountOfPathsToGenerate = c.segments;
        assembler->middleParts.clear();
        if (c.withParts) assembler->middleParts.emplace_back(bridge);
        bridge->GetComponent<MiddlePartAnchors>()->endAnchorTransform = c.withAnchor ? &end->GetTransform() : nullptr;
        try {
            assembler->GenerateMultiPath();
            // Reached only if nothing was thrown. ADD_FAILURE doesn't stop the test, so the checks
            // below and the remaining rows still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.name;
        }
        // No frame has run since the error, so whatever was built before it must be gone by the
        // time the exception arrives here.
        EXPECT_EQ(assembler->GetTransform().ChildCount(), 0) << c.name;
        EXPECT_TRUE(assembler->pathHolders.empty()) << c.name;
        EXPECT_TRUE(assembler->arrangedPathPieces.empty()) << c.name;
    }
}

} // namespace
