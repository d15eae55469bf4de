// The sky's colour controller on real frames: the shuffle, the easing toward each palette entry, the
// 5 s push, and palettes of one entry or none.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "game/gameplay/ColorController.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/PaletteTheme.h"

using engine::Color;

namespace {

// Entry i has sky colours (i/10, 0, 0) on top and (0, i/10, 0) below, and block colour (0, 0, i/10).
ColorBP Entry(int i) {
    const float v = static_cast<float>(i) / 10.0f;
    ColorBP entry;
    entry.TopColor = Color(v, 0, 0);
    entry.BottomColor = Color(0, v, 0);
    entry.blockColor = Color(0, 0, v);
    return entry;
}

// Compares all four channels, alpha included, to within 1e-5, for colours that a blend arrives at.
// Values that are copied unchanged are compared with EXPECT_EQ in these tests instead. On a
// failure both colours are printed.
testing::AssertionResult Same(const Color& a, const Color& b) {
    if (std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
        std::abs(a.a - b.a) < 1e-5f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " is not " << b;
}

// Undoes Entry through the green of the lower sky colour. Entry(3) stores 0.3, which gives 3.0 +
// 0.5 and is cut to 3; without the half, a product that rounds to just under 3 would come out as
// 2. The result counts from 1 for palettes made by the fixture, so a position in the palette is
// this value less one.
int IndexOf(const ColorBP& entry) { return static_cast<int>(entry.BottomColor.g * 10.0f + 0.5f); }

// Gives each test its own app, seed and sky material. The controller writes its blended colours
// into that material, and the tests read them back from there, so they check what would be drawn
// and not only the controller's fields.
class ColorControllerTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameplayTypes();
        // A fixed seed makes the random draws repeat from run to run, so a failing shuffle can be
        // reproduced.
        engine::Random::InitState(7);
        sky = engine::Asset::Create<engine::Material>("Gradient");
        sky->SetName("Sky");
    }

    ColorPalette* Palette(int count, const std::string& name = "Palette") {
        auto* palette = engine::Asset::Create<ColorPalette>();
        palette->SetName(name);
        // Numbering starts at 1, so no entry is black: Palette(3) holds 0.1, 0.2 and 0.3. A count
        // of 0 leaves the list empty.
        for (int i = 0; i < count; ++i) palette->colors.push_back(Entry(i + 1));
        return palette;
    }

    // Made inactive so the fields are set before Awake, as a loaded scene sets them.
    ColorController* Controller(ColorPalette* palette, float speed, float delta = 0.1f) {
        engine::SceneObject* object = engine::SceneObject::Create("Sky Colors");
        object->SetActive(false);
        auto* controller = object->AddComponent<ColorController>();
        controller->colorPalette = palette;
        controller->backgroundMat = sky;
        controller->bgTransitionSpeed = speed;
        controller->delta = delta;
        // Activation wakes the controller, so its shuffled list, indices and first target are
        // ready as soon as this helper returns, before a frame has run.
        object->SetActive(true);
        return controller;
    }

    Color Top() const { return sky->GetColor("_TopColor"); }
    Color Bottom() const { return sky->GetColor("_BottomColor"); }

    // Must stay above the backend, which takes a reference to it. Members are built in the order
    // they are declared and destroyed in reverse, so the app is there for the backend's whole
    // life.
    engine::App app;
    // Each frame lasts 0.1 s, so ten frames are one second; the frame counts in the tests rely on
    // it.
    engine::HeadlessBackend headless{app, 0.1};
    engine::Material* sky = nullptr;
};

// Checks that the shuffle is one single cycle, which is stricter than every entry having moved.
// With three entries in the order 2, 3, 1 the walk goes from position 0 to 1, then 2, then back to
// 0. Two separate swaps among four entries would also move every entry, but would close after two
// steps and fail.
TEST_F(ColorControllerTest, TheShuffleMovesEveryEntryAndLeavesThePaletteAsAuthored) {
    for (int count : {2, 3, 5, 8}) {
        ColorPalette* palette = Palette(count);
        // All twenty controllers share one palette, so a shuffle that wrote into the asset would
        // show in the check on the palette's order after the loop.
        for (int run = 0; run < 20; ++run) {
            ColorController* controller = Controller(palette, 1.0f);
            ASSERT_EQ(controller->colors.size(), static_cast<std::size_t>(count));
            // One cycle through all entries: following "entry at i came from j" visits every index.
            int at = 0;
            for (int step = 0; step < count; ++step) {
                // IndexOf counts from 1 and positions count from 0, hence the subtraction.
                const int came = IndexOf(controller->colors[static_cast<std::size_t>(at)]) - 1;
                ASSERT_NE(came, at) << count << " entries: entry " << at << " kept its place";
                at = came;
                if (step < count - 1) {
                    ASSERT_NE(at, 0) << count << " entries: the cycle closed early";
                }
            }
            EXPECT_EQ(at, 0);
            if (count == 2) {
                EXPECT_EQ(IndexOf(controller->colors[0]), 2) << "two entries are always reversed";
            }
            // Removes the controller at once, so that no earlier one is still alive beside the
            // next and writing to the same sky.
            engine::Object::DestroyImmediate(&controller->GetSceneObject());
        }
        for (int i = 0; i < count; ++i) EXPECT_EQ(IndexOf(palette->colors[static_cast<std::size_t>(i)]), i + 1);
    }
}

TEST_F(ColorControllerTest, TheSkyStartsOnTheFirstEntryAndEasesTowardTheNext) {
    ColorController* controller = Controller(Palette(3), 1.0f);
    const ColorBP first = controller->colors[0];
    const ColorBP second = controller->colors[1];
    EXPECT_EQ(controller->bgTopColor, first.TopColor);
    EXPECT_EQ(controller->bottomBGTo, second.BottomColor) << "the first target is the entry after the first";
    EXPECT_EQ(controller->bgIndexFrom, 0);
    EXPECT_EQ(controller->bgIndexTo, 1);
    EXPECT_FLOAT_EQ(controller->time, -0.1f);

    headless.RunFrames(1);  // a tenth of the way, at speed 1 and 0.1 s a frame
    EXPECT_NEAR(Bottom().g, first.BottomColor.g + (second.BottomColor.g - first.BottomColor.g) * 0.1f, 1e-5f);
    EXPECT_NEAR(Top().r, first.TopColor.r + (second.TopColor.r - first.TopColor.r) * 0.1f, 1e-5f);
    // Only a loose bound is checked here: after six frames in all, the lower sky must be nearer to
    // the second entry than the first entry is.
    headless.RunFrames(5);
    EXPECT_LT(std::abs(Bottom().g - second.BottomColor.g), std::abs(first.BottomColor.g - second.BottomColor.g))
        << "still on its way";
}

TEST_F(ColorControllerTest, AtSpeedZeroTheSkyStaysAndOnlyTheFiveSecondPushMovesTheTarget) {
    ColorController* controller = Controller(Palette(3), 0.0f);
    const Color start = controller->bgBottomColor;
    // Needs the index as well as the colour. After set-up the target is already entry 1 while the
    // index is 0, so the colour alone could not tell whether the first push had happened.
    auto aimsAt = [controller](int entry) {
        return controller->bgIndexFrom == entry &&
               controller->bottomBGTo == controller->colors[static_cast<std::size_t>(entry)].BottomColor;
    };
    // Set-up already aimed at entry 1 before it put the indices back to 0.
    EXPECT_TRUE(aimsAt(1) || controller->bgIndexFrom == 0);
    // The checks stand on either side of each push and not on it, so rounding in the summed frame
    // times cannot decide them: 49 frames are 4.9 s, 51 are 5.1 s, 98 are 9.8 s and 103 are 10.3
    // s.
    headless.RunFrames(49);  // 4.9 s
    EXPECT_EQ(controller->bgIndexFrom, 0);
    headless.RunFrames(2);
    EXPECT_TRUE(aimsAt(1)) << "pushed on after 5 s";
    headless.RunFrames(47);
    EXPECT_TRUE(aimsAt(1)) << "nothing more before 10 s";
    headless.RunFrames(5);
    EXPECT_TRUE(aimsAt(2)) << "and again after 10 s";
    // At speed 0 each frame blends by nothing, so moving the target twice must leave the material
    // on the entry it started with.
    EXPECT_EQ(Bottom(), start) << "but the sky never moved";
    EXPECT_EQ(Top(), controller->colors[0].TopColor);
}

// A blend factor of 2 has to stop at the target and not overshoot it. The target goes entry 1,
// entry 1 again, then entry 2, while the index goes 1, 2, 3, so three frames end on entry 2.
TEST_F(ColorControllerTest, AFrameTimesSpeedOfTwoJumpsToTheTargetAndMovesItOnInTheSameFrame) {
    ColorController* controller = Controller(Palette(4), 20.0f);  // 0.1 s x 20 = 2
    for (int frame = 1; frame <= 3; ++frame) {
        // Target and index are read before the frame, because the frame both reaches the target
        // and replaces it.
        const Color target = controller->bottomBGTo;
        const int from = controller->bgIndexFrom;
        headless.RunFrames(1);
        EXPECT_TRUE(Same(Bottom(), target)) << "frame " << frame;
        EXPECT_EQ(controller->bgIndexFrom, (from + 1) % 4) << "frame " << frame;
    }
    EXPECT_TRUE(Same(Bottom(), controller->colors[2].BottomColor)) << "the first step aims again at the entry set-up aimed at";
}

TEST_F(ColorControllerTest, AOneEntryPaletteHoldsTheSkyAndEveryIndexStaysAtZero) {
    ColorController* controller = Controller(Palette(1), 20.0f, 0.6f);
    headless.RunFrames(60);  // past the 5 s push, with the target reached every frame
    EXPECT_EQ(Top(), Entry(1).TopColor);
    EXPECT_EQ(Bottom(), Entry(1).BottomColor);
    // Each read moves the block blend on by 0.6 from a start at -0.6, so the third would stand at
    // 1.2 and has to wrap. With one entry the next index wraps to 0 again.
    for (int read = 0; read < 5; ++read) EXPECT_EQ(controller->BlockColor(), Entry(1).blockColor);
    EXPECT_EQ(controller->blockIndexFrom, 0);
    EXPECT_EQ(controller->blockIndexTo, 0);
    EXPECT_EQ(controller->bgIndexFrom, 0);
    EXPECT_EQ(controller->bgIndexTo, 0);
}

// The block blend advances on each read and not with time; no frame runs here, so the order of the
// reads matters. With a delta of 0.5 they stand at 0, 0.5 and 1, and the fourth would be 1.5, so
// it starts over from entry 1 toward entry 0.
TEST_F(ColorControllerTest, BlockColorBlendsAlongTheEntriesAndWrapsPastTheLast) {
    ColorController* controller = Controller(Palette(2), 0.0f, 0.5f);
    const Color a = controller->colors[0].blockColor;
    const Color b = controller->colors[1].blockColor;
    EXPECT_EQ(controller->BlockColor(), a) << "time starts at -delta, so the first read is entry 0";
    EXPECT_NEAR(controller->BlockColor().b, (a.b + b.b) / 2, 1e-6f);
    EXPECT_EQ(controller->BlockColor(), b);
    EXPECT_EQ(controller->BlockColor(), b) << "past 1 the blend starts over from the next entry";
    EXPECT_EQ(controller->blockIndexFrom, 1);
    EXPECT_EQ(controller->blockIndexTo, 0);
}

TEST_F(ColorControllerTest, AnEmptyPaletteIsLoggedByNameAndLeavesTheSkyAlone) {
    std::vector<std::string> errors;
    // Connected before the controller is made, so that an error logged while it wakes is caught
    // too. The list is declared first because the sink writes to it by reference and must be gone
    // before it is.
    engine::ScopedConnection sink = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    });
    // A colour the test set itself, so any write by the controller would show.
    sky->SetColor("_TopColor", Color::red);
    ColorController* controller = Controller(Palette(0, "Night"), 1.0f);
    headless.RunFrames(60);
    // Exactly one error after 6 s: neither the frames nor the 5 s push may repeat it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Night\""), std::string::npos) << errors[0];
    EXPECT_EQ(Top(), Color::red);
    EXPECT_EQ(controller->BlockColor(), Color::white);
}

TEST_F(ColorControllerTest, APaletteThemeColoursTheLevelsSurfacesFromTheFirstEntry) {
    ColorPalette* palette = Palette(2);
    palette->colors[0].roadColor = Color(0.9f, 0.9f, 0.8f);
    palette->colors[0].edgeColor = Color(0.3f, 0.6f, 0.6f);
    palette->colors[0].groundColor = Color(0.2f, 0.5f, 0.7f);
    // The second entry gets plainly different colours, so a theme that read the wrong entry would
    // fail.
    palette->colors[1].roadColor = Color::red;
    palette->colors[1].edgeColor = Color::green;
    auto* road = engine::Asset::Create<engine::Material>("Road");
    auto* ground = engine::Asset::Create<engine::Material>("Water");
    engine::SceneObject* object = engine::SceneObject::Create("Theme");
    object->SetActive(false);
    auto* theme = object->AddComponent<PaletteTheme>();
    theme->palette = palette;
    theme->road = road;
    theme->ground = ground;
    // The theme paints its materials as it wakes; no frame is run before the checks.
    object->SetActive(true);
    EXPECT_EQ(road->GetMainColor(), Color(0.9f, 0.9f, 0.8f));
    EXPECT_EQ(road->GetColor("_EdgeColor"), Color(0.3f, 0.6f, 0.6f)) << "the road's painted edges and dashes";
    EXPECT_EQ(ground->GetMainColor(), Color(0.2f, 0.5f, 0.7f));
}

} // namespace
