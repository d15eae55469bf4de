// CPU time to lay out and submit a UI frame: fit the canvas to the screen, run its layout groups,
// place every element and fill the 2D draw list. Two canvases: a synthetic one of 200 images and 50
// labels, and the game's own menu as a level shows it (the authored menu canvas with its game panel,
// its counter built from the "CurrencyUI" template, the tutorial, the iris cover and the hidden
// panels). The floor beside each writes the very same triangles into a list, command by command, from
// vertices worked out beforehand, which is what any UI must at least spend per frame; the ratio is what our tree walk and
// layout add on top.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/runtime/App.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kRows = 50;  // each: four images in a row and a label

void BuildCanvas() {
    SceneObject* canvas = CreateUiObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    Sprite* rounded = UiSprites::RoundedRect();
    Sprite* coin = UiSprites::Coin();
    SceneObject* list = CreateUiObject("List", &canvas->GetTransform());
    RectTransform::Of(*list)->SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    RectTransform::Of(*list)->SetSizeDelta(Vector2::zero);
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 2;
    for (int r = 0; r < kRows; ++r) {
        SceneObject* row = CreateUiObject("Row", &list->GetTransform());
        RectTransform::Of(*row)->SetSizeDelta({1000, 36});
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->spacing = 8;
        group->childAlignment = TextAnchor::MiddleLeft;
        for (int i = 0; i < 4; ++i) {
            SceneObject* icon = CreateUiObject("Icon", &row->GetTransform());
            RectTransform::Of(*icon)->SetSizeDelta({i == 0 ? 200.0f : 32.0f, 32});
            Image* image = icon->AddComponent<Image>();
            image->SetSprite(i == 0 ? rounded : coin);
            image->SetImageType(i == 0 ? ImageType::Sliced : ImageType::Simple);
        }
        SceneObject* label = CreateUiObject("Label", &row->GetTransform());
        RectTransform::Of(*label)->SetSizeDelta({400, 36});
        Text* text = label->AddComponent<Text>();
        text->SetText("Score " + std::to_string(1000 + r * 37));
        text->SetFontSize(28);
        text->SetFontStyle(r % 2 ? FontStyle::Bold : FontStyle::Normal);
    }
}

// The menu canvas as the manager scene places it, with the game panel's counter and the tutorial's
// swerve view shown, and the panels the player has not reached hidden, as they are while a level runs.
void BuildGamePanel() {
    Quorvel::RegisterFrameworkTypes();
    World& world = World::Current();
    SceneObject* menu = world.Clone(*Resources::LoadTemplate("templates/ui/Menu.template"));
    Transform* currencies = menu->GetTransform().Find("Panels/GamePanel/Currencies");
    world.Clone(*Resources::LoadTemplate("templates/ui/CurrencyUI.template"), currencies);
    menu->GetTransform().Find("Panels/TutorialPanel/Swerve")->GetSceneObject().SetActive(true);
    for (const char* faded : {"Panels/GamePanel", "Panels/TutorialPanel"})
        menu->GetTransform().Find(faded)->GetSceneObject().GetComponent<CanvasGroup>()->SetAlpha(1.0f);
}

void UiFrame(benchmark::State& state, void (*build)()) {
    App app;
    build();
    CanvasSystem& system = CanvasSystem::Current();
    DrawList2D list;
    for (auto _ : state) {
        list.Clear();
        system.Layout();
        system.Build(list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}

void UiFloor(benchmark::State& state, void (*build)()) {
    App app;
    build();
    CanvasSystem& system = CanvasSystem::Current();
    DrawList2D built;
    system.Layout();
    system.Build(built);
    // The frame's commands, each with its own vertices and indices kept as they came out, so the loop
    // only writes them again.
    struct Run {
        std::vector<Vertex2D> vertices;
        std::vector<std::uint32_t> indices;
        const Texture* texture;
        const Material* material;
    };
    std::vector<Run> runs;
    const auto vertices = built.Vertices();
    const auto indices = built.Indices();
    for (const DrawCommand2D& command : built.Commands()) {
        Run run{{}, {}, command.texture, command.material};
        std::uint32_t low = UINT32_MAX, high = 0;
        for (std::uint32_t i = command.firstIndex; i < command.firstIndex + command.indexCount; ++i) {
            low = std::min(low, indices[i]);
            high = std::max(high, indices[i]);
        }
        run.vertices.assign(vertices.begin() + low, vertices.begin() + high + 1);
        for (std::uint32_t i = command.firstIndex; i < command.firstIndex + command.indexCount; ++i)
            run.indices.push_back(indices[i] - low);
        runs.push_back(std::move(run));
    }
    DrawList2D list;
    for (auto _ : state) {
        list.Clear();
        for (const Run& run : runs) list.AddTriangles(run.vertices, run.indices, run.texture, run.material);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
}

void BM_UiFrame_200Images50Labels(benchmark::State& state) {
    UiFrame(state, &BuildCanvas);
    state.SetLabel("baseline:BM_UiFrame_Floor_PrecomputedTriangles");
}
BENCHMARK(BM_UiFrame_200Images50Labels)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_Floor_PrecomputedTriangles(benchmark::State& state) { UiFloor(state, &BuildCanvas); }
BENCHMARK(BM_UiFrame_Floor_PrecomputedTriangles)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_GamePanel(benchmark::State& state) {
    UiFrame(state, &BuildGamePanel);
    state.SetLabel("baseline:BM_UiFrame_GamePanel_Floor_PrecomputedTriangles");
}
BENCHMARK(BM_UiFrame_GamePanel)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_GamePanel_Floor_PrecomputedTriangles(benchmark::State& state) { UiFloor(state, &BuildGamePanel); }
BENCHMARK(BM_UiFrame_GamePanel_Floor_PrecomputedTriangles)->Unit(benchmark::kMicrosecond);

} // namespace
