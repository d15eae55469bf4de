/*
 * Drives three authored widgets from engine data. The frame-rate label updates itself each frame,
 * the fill panel changes only when its owner calls SetFill, and the safe-area rectangle is worked
 * out once in Start. A label without its text is passed over, while the other two throw when what
 * they need is missing.
 */
#include "quorvel/ui/widgets/Widgets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/runtime/App.h"
#include "engine/runtime/Clock.h"

namespace Quorvel::Utility {

void FPSText::Bind(engine::TypeBuilder<FPSText>& type) { type.Field("fpsText", &FPSText::fpsText); }

void FPSText::Update() {
    // Moves a tenth of the way to the newest frame time. With steady 0.02 s frames the first value
    // is 0.002, shown as about 500, and later ones settle towards 50.
    deltaTime += (engine::Time::DeltaTime() - deltaTime) * 0.1f;
    if (engine::ui::Text* text = fpsText.Get()) text->SetText(fmt::format("{}", std::ceil(1.0f / deltaTime)));
}

void FillPanel::Bind(engine::TypeBuilder<FillPanel>& type) { type.Field("fillImage", &FillPanel::fillImage); }

void FillPanel::SetFill(float fillAmount) {
    engine::ui::Image* image = fillImage.Get();
    if (!image) throw engine::MissingReference("FillPanel on '" + GetName() + "': fillImage is not set");
    image->SetFillAmount(fillAmount);
}

} // namespace Quorvel::Utility

void SafeArea::Start() {
    rectTransform = engine::ui::RectTransform::Of(GetSceneObject());
    if (!rectTransform) throw engine::MissingReference("SafeArea on '" + GetName() + "': its object is not a UI element");
    safeArea = engine::Screen::SafeArea();
    const engine::Vector2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    // A screen with no size (headless, or a window not yet shown) has all of itself safe; an area
    // reported past the screen's edges is held to them.
    const auto fraction = [](float pixels, float extent, float whole) {
        return extent > 0.0f ? std::clamp(pixels / extent, 0.0f, 1.0f) : whole;
    };
    minAnchor = {fraction(safeArea.x, screen.x, 0.0f), fraction(safeArea.y, screen.y, 0.0f)};
    // The far edge is origin plus size: on a 2000-pixel width, x 100 and width 1800 give anchors
    // 0.05 and 0.95.
    maxAnchor = {fraction(safeArea.x + safeArea.width, screen.x, 1.0f),
                 fraction(safeArea.y + safeArea.height, screen.y, 1.0f)};
    rectTransform->SetAnchorMin(minAnchor);
    rectTransform->SetAnchorMax(maxAnchor);
}
