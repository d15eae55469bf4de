#pragma once
// Layout of children. A horizontal or vertical layout group lines up the active UI children of its
// element in a row or a column, inside its padding, `spacing` apart, aligned to one of nine points,
// each child at its own size or, where the group controls that axis, at its preferred size (and
// stretched to fill the group along the axes forced to expand). A content-size fitter sizes its own
// element to its preferred size: the extent of its text or sprite, or the row or column its layout
// group makes. Canvases lay out before they draw whenever something below them changed, innermost
// elements first.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class RectTransform;

// Space kept free inside an element's edges, in its units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    static void Bind(RecordBuilder<RectOffset>& record);
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// The size an element would like: a layout group's row or column, else the largest preferred size of
// its graphics on each axis, else its present size.
Vector2 PreferredSizeOf(const SceneObject& object);

class LayoutGroup : public Component {
    ENGINE_OBJECT(LayoutGroup, Component, "Engine.UI.LayoutGroup")
public:
    static void Bind(TypeBuilder<LayoutGroup>& type);

    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    // Places and sizes the children now; canvases call it whenever something below them changed.
    void Arrange();
    // The padded row or column of the children at their layout sizes.
    Vector2 Preferred() const;
    // Whether a setting above differs from what the last Arrange used.
    bool SettingsChanged() const { return !(Current() == arranged_); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Along x for rows, along y for columns.
    virtual bool Horizontal() const = 0;

private:
    struct Settings {
        RectOffset padding;
        float spacing = 0.0f;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
        bool controlWidth = false, controlHeight = false, expandWidth = false, expandHeight = false;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings Current() const {
        return {padding, spacing, childAlignment, childControlWidth, childControlHeight, childForceExpandWidth,
                childForceExpandHeight};
    }
    Settings arranged_;
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(HorizontalLayoutGroup, LayoutGroup, "Engine.UI.HorizontalLayoutGroup")
protected:
    bool Horizontal() const override { return true; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_OBJECT(VerticalLayoutGroup, LayoutGroup, "Engine.UI.VerticalLayoutGroup")
protected:
    bool Horizontal() const override { return false; }
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
    ENGINE_OBJECT(ContentSizeFitter, Component, "Engine.UI.ContentSizeFitter")
public:
    static void Bind(TypeBuilder<ContentSizeFitter>& type);

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sizes the element now; canvases call it whenever something below them changed.
    void Fit();
    // Whether a setting above differs from what the last Fit used.
    bool SettingsChanged() const { return horizontalFit != fitted_[0] || verticalFit != fitted_[1]; }

    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode fitted_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

} // namespace engine::ui
