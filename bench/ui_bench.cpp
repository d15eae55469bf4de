// CPU time to lay out and submit a UI frame of 200 images and 50 labels: fit the canvas to the
// screen, run its layout groups, place every element and fill the 2D draw list. The floor beside it
// writes the very same vertices into a list from positions worked out beforehand, which is what any
// UI must at least spend per frame; the ratio is what our tree walk and layout add on top.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"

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

void BM_UiFrame_200Images50Labels(benchmark::State& state) {
    App app;
    BuildCanvas();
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
    state.SetLabel("baseline:BM_UiFrame_Floor_PrecomputedQuads");
}
BENCHMARK(BM_UiFrame_200Images50Labels)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_Floor_PrecomputedQuads(benchmark::State& state) {
    App app;
    BuildCanvas();
    CanvasSystem& system = CanvasSystem::Current();
    DrawList2D built;
    system.Layout();
    system.Build(built);
    // The frame's quads, kept as they came out, so the loop only writes them again.
    struct Quad {
        Vector2 corners[4];
        Rect uv;
        Color32 color;
        const Texture* texture;
    };
    std::vector<Quad> quads;
    const auto vertices = built.Vertices();
    for (const DrawCommand2D& command : built.Commands())
        for (std::uint32_t i = command.firstIndex; i < command.firstIndex + command.indexCount; i += 6) {
            const Vertex2D* v = &vertices[built.Indices()[i]];
            quads.push_back({{v[0].position, v[1].position, v[2].position, v[3].position},
                             Rect::MinMaxRect(v[0].uv.x, v[0].uv.y, v[2].uv.x, v[2].uv.y), v[0].color, command.texture});
        }
    DrawList2D list;
    for (auto _ : state) {
        list.Clear();
        for (const Quad& q : quads) list.AddQuad(q.corners, q.uv, q.color, q.texture);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
}
BENCHMARK(BM_UiFrame_Floor_PrecomputedQuads)->Unit(benchmark::kMicrosecond);

} // namespace
