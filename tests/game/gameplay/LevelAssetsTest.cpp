// The level layer's shipped data, item and palette files that are refused, and objects placed by
// where they stand on a track.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/path/PathComponent.h"
#include "engine/runtime/App.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/ColorPalette.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/TrackPlacement.h"
#include "scene/SceneTestSupport.h"

using engine::Vector3;

namespace {

// These are file names under data/palettes without their ending. A palette left out of this list
// is not checked.
const std::vector<std::string> kPalettes = {"Lagoon", "Meadow", "Sunset", "Dusk", "Mint"};

TEST(LevelAssets, EveryPaletteLoadsWithSkiesToCycleAndTheirFirstLooksDiffer) {
    engine::App app;
    RegisterGameplayTypes();
    // Holds six channels for each palette. Equal looks fall together in a set, so a size below the
    // number of names means that two palettes open alike.
    std::set<std::vector<float>> firsts;
    for (const std::string& name : kPalettes) {
        auto* palette = engine::Resources::Load<ColorPalette>("data/palettes/" + name + ".asset");
        ASSERT_NE(palette, nullptr) << name;
        // Has to stop the test rather than only report, because the first entry is read right
        // after it.
        ASSERT_GE(palette->colors.size(), 2u) << name << ": a sky that cycles needs two entries";
        const ColorBP& first = palette->colors.front();
        // Only the top and ground colours count, without alpha. Palettes whose first entries
        // differ just in the road or the bottom colour are taken as the same look.
        firsts.insert({first.TopColor.r, first.TopColor.g, first.TopColor.b, first.groundColor.r, first.groundColor.g,
                       first.groundColor.b});
        // The usual luminance weights, which add up to 1, so a grey keeps its own value. A road of
        // 0.8 with edges of 0.6 differs by 0.2 and passes; 0.7 with 0.6 differs by 0.1 and fails.
        const auto luminance = [](const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        for (std::size_t i = 0; i < palette->colors.size(); ++i) {
            const ColorBP& entry = palette->colors[i];
            EXPECT_NE(entry.TopColor, entry.BottomColor) << name;
            // The road's edge bands and dashes are painted in it: on the pale road they must show.
            EXPECT_GT(luminance(entry.roadColor) - luminance(entry.edgeColor), 0.15f)
                << "data/palettes/" << name << ".asset: colors[" << i << "].edgeColor is not clearly darker than "
                << "its roadColor";
        }
    }
    EXPECT_EQ(firsts.size(), kPalettes.size()) << "each palette has a look of its own";
}

using BadLevelAssets = scene_tests::TempAssets;

// An item that weighs nothing or less lets an idle player win; one of 3e38 overflows the balance. A
// palette channel outside 0 to 1 is no colour a screen shows.
TEST_F(BadLevelAssets, ItemMassesAndPaletteColoursOutOfRangeNameTheFileAndField) {
    RegisterGameplayTypes();
    // The bad entry goes behind an empty one that is accepted, so the message has to work out the
    // index 1 and cannot simply name the first entry.
    const auto palette = [](const std::string& entry) {
        return R"({"type": "ColorPalette", "fields": {"colors": [{}, )" + entry + "]}}";
    };
    // A float reaches about 3.4e38, so 3e38 is still a finite number and it takes the range check
    // to refuse it.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"no mass", R"({"type": "CollectableData", "fields": {"mass": 0}})",
         "fields.mass: an item weighs more than 0 and at most 1000, not 0"},
        {"a negative mass", R"({"type": "CollectableData", "fields": {"mass": -1}})",
         "fields.mass: an item weighs more than 0 and at most 1000, not -1"},
        {"a mass past any scale", R"({"type": "CollectableData", "fields": {"mass": 3e38}})",
         "fields.mass: an item weighs more than 0 and at most 1000, not 3e+38"},
        {"a sky too bright", palette(R"({"TopColor": [3e38, 0, 0, 1]})"),
         "fields.colors[1].TopColor: a colour's channels are 0 to 1, not [3e+38, 0, 0, 1]"},
        {"a road below black", palette(R"({"roadColor": [0.5, -5, 0.5, 1]})"),
         "fields.colors[1].roadColor: a colour's channels are 0 to 1, not [0.5, -5, 0.5, 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes over the same path, so a refused load must leave nothing behind that
        // would answer for the next text.
        Write("data/Bad.asset", c.text);
        try {
            engine::Resources::LoadAsset("data/Bad.asset");
            // Reached only when no error was thrown; without it a bad file that loads would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("data/Bad.asset: " + c.message));
        }
    }
}

TEST(LevelAssets, ATrackPlacementStandsOnTheTrackByDistanceOffsetAndHeight) {
    engine::App app;
    engine::SceneObject* trackObject = engine::SceneObject::Create("Track");
    auto* track = trackObject->AddComponent<engine::PathComponent>();
    // Ten units straight along +x: the right of the track is -z.
    track->SetBezierPath(engine::BezierPath({Vector3(0, 0, 0), Vector3(10, 0, 0)}));

    struct Case {
        float distance, offset, height, yaw;
        Vector3 position;
        Vector3 forward;
    };
    // In the second row an offset of 2 to the right gives z = -2 and the height gives y = 1. In
    // the third the distance of -3 counts back from the end, 10 - 3 = 7, the offset of -1 goes
    // left to z = 1, and a yaw of 90 turns the forward direction from +x to -z.
    const Case cases[] = {
        {4, 0, 0, 0, {4, 0, 0}, {1, 0, 0}},
        {4, 2, 1, 0, {4, 1, -2}, {1, 0, 0}},
        {-3, -1, 0, 90, {7, 0, 1}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        engine::SceneObject* object = engine::SceneObject::Create("Placed");
        // Inactive while its fields are filled in, so that activation finds the row's values and
        // not the defaults.
        object->SetActive(false);
        // The placement is not handed the track; it has to find it by itself.
        auto* placement = object->AddComponent<TrackPlacement>();
        placement->distance = c.distance;
        placement->offset = c.offset;
        placement->height = c.height;
        placement->yaw = c.yaw;
        object->SetActive(true);
        // Read without running a frame, so the object must already stand in its place when the
        // activation returns.
        const Vector3 at = object->GetTransform().GetPosition();
        const Vector3 forward = object->GetTransform().Forward();
        EXPECT_NEAR((at - c.position).Magnitude(), 0.0f, 1e-3f) << "distance " << c.distance << ": " << at;
        EXPECT_NEAR((forward - c.forward).Magnitude(), 0.0f, 1e-3f) << "distance " << c.distance << ": " << forward;
    }
}

} // namespace
