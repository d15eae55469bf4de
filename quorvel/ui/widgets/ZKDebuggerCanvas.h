#pragma once
// ZKDebuggerCanvas: debug texts, toggles and progress bars drawn on a canvas from code, each known by
// a key (its object's name, compared exactly). The first draw of a key builds and places the control;
// later draws of it change only its content, never its place. ZKDebuggerProgress is the bar, cloned
// from an authored template.
//
//     debugger->DrawText("speed", {20, -20, 300, 60}, Anchors::TopLeft, "12 m/s", Color::white, 36, FontStyle::Bold);

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Controls.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "quorvel/ui/widgets/Anchors.h"

class ZKDebuggerProgress : public engine::Component {
    ENGINE_OBJECT(ZKDebuggerProgress, engine::Component, "ZKDebuggerProgress")

public:
    static void Bind(engine::TypeBuilder<ZKDebuggerProgress>& type);

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> title;

    // The maximum first, so the value is not held by the old one; the title, when shown, reads
    // `objectName` followed by " :".
    void Setup(const std::string& objectName, float maxValue, float value, bool showTitle);
    void SetValue(float value);
    void SetMaxValue(float maxValue);

private:
    engine::ui::Slider& Bar() const;
};

namespace Quorvel::Utility::Debugger {

class ZKDebuggerCanvas : public engine::Component {
    ENGINE_OBJECT(ZKDebuggerCanvas, engine::Component, "Quorvel.Utility.Debugger.ZKDebuggerCanvas")

public:
    static void Bind(engine::TypeBuilder<ZKDebuggerCanvas>& type);

    engine::Ref<ZKDebuggerProgress> progressTemplate;
    std::vector<engine::Ref<engine::ui::Text>> texts;
    std::vector<engine::Ref<engine::ui::Toggle>> toggles;
    std::vector<engine::Ref<ZKDebuggerProgress>> progressBars;
    // What the standard controls are built from; the toolkit's own look unless SetupResources gave
    // others before the first draw.
    engine::ui::DefaultControls::Resources UIresources;

    void SetupResources(engine::Ref<engine::Sprite> background, engine::Ref<engine::Sprite> standard,
                        engine::Ref<engine::Sprite> checkmark, engine::Ref<engine::Sprite> knob);
    // min, max and pivot all at the anchor's point.
    Anchor GetAnchor(Anchors anchor) const;
    void SetRectangleAnchor(engine::ui::RectTransform& rectangle, Anchors anchor) const;

    void DrawText(const std::string& objectName, const engine::Rect& rect, Anchors anchor, const std::string& text,
                  const engine::Color& clr, int fontSize, engine::ui::FontStyle style);
    // Logs "'<key>' text not founded!" when there is no such text.
    void RemoveText(const std::string& objectName);
    void DrawToggle(const std::string& objectName, const engine::Rect& rect, Anchors anchor, bool enabled,
                    const std::string& label);
    void DrawProgress(const std::string& objectName, const engine::Rect& rect, Anchors anchor, float value,
                      float maxValue, bool showTitle);
    // Logs "'<key>' progress not founded!" when there is no such bar.
    void RemoveProgress(const std::string& objectName);

private:
    const engine::ui::DefaultControls::Resources& Resources();
    void Place(engine::SceneObject& control, const std::string& objectName, const engine::Rect& rect, Anchors anchor);

    bool resourcesSet = false;
};

} // namespace Quorvel::Utility::Debugger
