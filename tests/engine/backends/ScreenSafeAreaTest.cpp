// The screen's safe area as a window with a notch hands it to the app, and the window going to the
// taskbar and back as the app's background and foreground.

#include <vector>

#include "engine/runtime/App.h"
#include "render/OffscreenTestSupport.h"

namespace {

using engine::Rect;
using engine::SafeInsets;
using offscreen_tests::OffscreenTest;

using ScreenSafeAreaTest = OffscreenTest;

TEST_F(ScreenSafeAreaTest, TheSafeAreaLeavesOutTheInsetsAndNeverTurnsNegative) {
    struct Case {
        const char* name;
        SafeInsets insets;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, Rect(0, 0, kWidth, kHeight)},
        {"a notch and a home bar", {24, 6, 12, 4}, Rect(4, 12, kWidth - 10, kHeight - 36)},
        {"below zero counts as none", {-5, -5, -5, -5}, Rect(0, 0, kWidth, kHeight)},
        {"wider than the screen", {400, 0, 0, 200}, Rect(kWidth, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        backend.SetSafeInsets(c.insets);
        backend.RunFrames(1);
        EXPECT_EQ(engine::Screen::SafeArea(), c.expected) << c.name;
        EXPECT_EQ(engine::Screen::Width(), kWidth) << c.name;
    }
}

TEST_F(ScreenSafeAreaTest, MinimisingTheWindowSendsTheAppToTheBackgroundAndRestoringBringsItBack) {
    backend.PushMinimised(true);
    backend.RunFrames(1);
    EXPECT_TRUE(app.InBackground());
    backend.PushMinimised(false);
    backend.RunFrames(1);
    EXPECT_FALSE(app.InBackground());
}

} // namespace
