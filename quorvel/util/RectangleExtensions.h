#pragma once
// Inset setters for UI rectangles: each moves one edge of the rectangle to the given distance inside
// its anchor, measured inward, so positive values shrink the rectangle. The other edges stay put.

#include "engine/ui/RectTransform.h"

class RectangleExtensions {
public:
    RectangleExtensions() = delete;

    static void SetLeft(engine::ui::RectTransform& rect, float left) {
        rect.SetOffsetMin({left, rect.GetOffsetMin().y});
    }
    static void SetRight(engine::ui::RectTransform& rect, float right) {
        rect.SetOffsetMax({-right, rect.GetOffsetMax().y});
    }
    static void SetTop(engine::ui::RectTransform& rect, float top) {
        rect.SetOffsetMax({rect.GetOffsetMax().x, -top});
    }
    static void SetBottom(engine::ui::RectTransform& rect, float bottom) {
        rect.SetOffsetMin({rect.GetOffsetMin().x, bottom});
    }
};
