// Canvas groups: alpha held within 0..1 and multiplied down the tree into what is drawn.

#include <cmath>
#include <limits>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

using CanvasGroupTest = ui_tests::UiTest;

TEST_F(CanvasGroupTest, AlphaIsHeldWithinZeroAndOne) {
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    const std::pair<float, float> cases[] = {
        {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const auto& [given, held] : cases) {
        group->SetAlpha(given);
        EXPECT_EQ(group->GetAlpha(), held) << given;
    }
    // A fade that overshoots lands on the end exactly.
    group->SetAlpha(0.9f);
    group->SetAlpha(group->GetAlpha() + 0.3f);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
}

TEST_F(CanvasGroupTest, GroupsMultiplyTheirAlphaIntoEveryGraphicBelow) {
    Screen(1080, 1920);
    SceneObject* outer = Box("outer", {100, 100});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    SceneObject* inner = Box("inner", {50, 50}, outer);
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    inner->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.8f));
    SceneObject* hidden = Box("hidden", {50, 50}, outer);
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
    hidden->AddComponent<Image>();

    DrawList2D list;
    CanvasSystem::Current().Layout();
    CanvasSystem::Current().Build(list);
    ASSERT_EQ(list.Vertices().size(), 4u);  // the fully transparent group draws nothing
    EXPECT_EQ(list.Vertices()[0].color.a, 51);  // 0.8 x 0.5 x 0.5 of 255
    // A group that ignores those above it starts afresh.
    inner->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    list.Clear();
    CanvasSystem::Current().Build(list);
    EXPECT_EQ(list.Vertices()[0].color.a, 102);
}

} // namespace
