/*
 * Lets code draw debug controls by key without holding on to them. A draw searches the list for
 * its kind of control, builds and places a new one when the key is not found, then writes the
 * content in either case. Place names the object after the key and FindByName reads that name
 * back, so renaming the object elsewhere breaks the link. Each kind has its own list, so a text
 * and a toggle may share a key.
 */
#include "quorvel/ui/widgets/ZKDebuggerCanvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

void ZKDebuggerProgress::Bind(engine::TypeBuilder<ZKDebuggerProgress>& type) {
    type.Field("slider", &ZKDebuggerProgress::slider).Field("title", &ZKDebuggerProgress::title);
}

engine::ui::Slider& ZKDebuggerProgress::Bar() const {
    engine::ui::Slider* bar = slider.Get();
    if (!bar) throw engine::MissingReference("ZKDebuggerProgress on '" + GetName() + "': slider is not set");
    return *bar;
}

void ZKDebuggerProgress::Setup(const std::string& objectName, float maxValue, float value, bool showTitle) {
    Bar().SetMaxValue(maxValue);
    Bar().SetValue(value);
    engine::ui::Text* label = title.Get();
    // The title must be set even when showTitle is false, because its object is what gets hidden.
    // A hidden title keeps its former text.
    if (!label) throw engine::MissingReference("ZKDebuggerProgress on '" + GetName() + "': title is not set");
    if (showTitle) label->SetText(objectName + " :");
    label->GetSceneObject().SetActive(showTitle);
}

void ZKDebuggerProgress::SetValue(float value) { Bar().SetValue(value); }

void ZKDebuggerProgress::SetMaxValue(float maxValue) { Bar().SetMaxValue(maxValue); }

namespace Quorvel::Utility::Debugger {
namespace {

// The first entry whose object is named `key`, or the list's end.
template <class T>
typename std::vector<engine::Ref<T>>::iterator FindByName(std::vector<engine::Ref<T>>& list, const std::string& key) {
    // Entries whose reference gives null are passed over, not removed, so a draw of such a key
    // builds a new control.
    return std::find_if(list.begin(), list.end(), [&](const engine::Ref<T>& entry) {
        const T* target = entry.Get();
        return target && target->GetSceneObject().GetName() == key;
    });
}

// Removes the entry named `key` and destroys its object, or logs `missing`.
template <class T>
void RemoveByName(std::vector<engine::Ref<T>>& list, const std::string& key, const char* what) {
    const auto found = FindByName(list, key);
    if (found == list.end()) {
        engine::Log::Info("'" + key + "' " + what + " not founded!");
        return;
    }
    // The object is fetched before the erase, which invalidates `found` and drops the entry's
    // reference.
    engine::SceneObject& object = (*found)->GetSceneObject();
    // Once the entry is gone, the next draw of this key builds the control afresh with the
    // rectangle and anchor given then; this is how a control can be moved.
    list.erase(found);
    engine::Object::Destroy(&object);
}

} // namespace

void ZKDebuggerCanvas::Bind(engine::TypeBuilder<ZKDebuggerCanvas>& type) {
    type.Field("progressTemplate", &ZKDebuggerCanvas::progressTemplate);
}

void ZKDebuggerCanvas::SetupResources(engine::Ref<engine::Sprite> background, engine::Ref<engine::Sprite> standard,
                                      engine::Ref<engine::Sprite> checkmark, engine::Ref<engine::Sprite> knob) {
    UIresources.background = background;
    UIresources.standard = standard;
    UIresources.checkmark = checkmark;
    UIresources.knob = knob;
    // Keeps Resources() from replacing these sprites with the standard set. A call after some
    // controls exist affects only texts and toggles built later.
    resourcesSet = true;
}

const engine::ui::DefaultControls::Resources& ZKDebuggerCanvas::Resources() {
    // Filled on first use, so a caller that never supplies sprites still gets controls. Progress
    // bars do not pass through here; their look comes from the template.
    if (!resourcesSet) {
        UIresources = engine::ui::DefaultControls::Standard();
        resourcesSet = true;
    }
    return UIresources;
}

Anchor ZKDebuggerCanvas::GetAnchor(Anchors anchor) const {
    const engine::Vector2 point = AnchorPoint(anchor);
    return {point, point, point};
}

void ZKDebuggerCanvas::SetRectangleAnchor(engine::ui::RectTransform& rectangle, Anchors anchor) const {
    const engine::Vector2 point = AnchorPoint(anchor);
    rectangle.SetAnchorsAndPivot(point, point, point);
}

void ZKDebuggerCanvas::Place(engine::SceneObject& control, const std::string& objectName, const engine::Rect& rect,
                             Anchors anchor) {
    control.SetName(objectName);
    // Parented before it is placed, because anchors and anchored position are measured against the
    // parent.
    control.GetTransform().SetParent(&GetTransform(), false);
    engine::ui::RectTransform* placed = engine::ui::RectTransform::Of(control);
    if (!placed) throw engine::MissingReference("ZKDebuggerCanvas: '" + objectName + "' is not a UI element");
    SetRectangleAnchor(*placed, anchor);
    // Anchors and pivot share one point, so x and y are the offset of the control's matching
    // corner, edge middle or centre. With TopLeft, {20, -20, 300, 60} puts the top left corner 20
    // right of and 20 below the canvas's own.
    placed->SetAnchoredPosition({rect.x, rect.y});
    placed->SetSizeDelta({rect.width, rect.height});
}

void ZKDebuggerCanvas::DrawText(const std::string& objectName, const engine::Rect& rect, Anchors anchor,
                                const std::string& text, const engine::Color& clr, int fontSize,
                                engine::ui::FontStyle style) {
    auto found = FindByName(texts, objectName);
    engine::ui::Text* label = found == texts.end() ? nullptr : found->Get();
    if (!label) {
        engine::SceneObject* control = engine::ui::DefaultControls::CreateText(Resources());
        Place(*control, objectName, rect, anchor);
        label = control->GetComponent<engine::ui::Text>();
        // Recorded so that the next draw finds it; otherwise every draw would build another text
        // on top.
        texts.emplace_back(label);
    }
    label->SetText(text);
    label->SetColor(clr);
    label->SetFontSize(fontSize);
    label->SetFontStyle(style);
}

void ZKDebuggerCanvas::RemoveText(const std::string& objectName) { RemoveByName(texts, objectName, "text"); }

void ZKDebuggerCanvas::DrawToggle(const std::string& objectName, const engine::Rect& rect, Anchors anchor, bool enabled,
                                  const std::string& label) {
    auto found = FindByName(toggles, objectName);
    engine::ui::Toggle* toggle = found == toggles.end() ? nullptr : found->Get();
    if (!toggle) {
        engine::SceneObject* control = engine::ui::DefaultControls::CreateToggle(Resources());
        Place(*control, objectName, rect, anchor);
        toggle = control->GetComponent<engine::ui::Toggle>();
        toggles.emplace_back(toggle);
    }
    // Applied on every draw, so a caller that redraws each frame must pass on the toggle's current
    // state, or the next draw undoes the player's click.
    toggle->SetIsOn(enabled);
    // The label is optional: a toggle without a text below it is still drawn.
    if (engine::ui::Text* text = toggle->GetSceneObject().GetComponentInChildren<engine::ui::Text>(true))
        text->SetText(label);
}

void ZKDebuggerCanvas::DrawProgress(const std::string& objectName, const engine::Rect& rect, Anchors anchor, float value,
                                    float maxValue, bool showTitle) {
    auto found = FindByName(progressBars, objectName);
    ZKDebuggerProgress* bar = found == progressBars.end() ? nullptr : found->Get();
    if (!bar) {
        // The template is needed only to build a bar; one that exists is updated without it.
        const ZKDebuggerProgress* original = progressTemplate.Get();
        if (!original) throw engine::MissingReference("ZKDebuggerCanvas on '" + GetName() + "': progressTemplate is not set");
        engine::SceneObject* control = engine::World::Current().Clone(original->GetSceneObject(), &GetTransform());
        // Also replaces the name the clone came with by the key, without which FindByName would
        // miss the bar.
        Place(*control, objectName, rect, anchor);
        bar = control->GetComponent<ZKDebuggerProgress>();
        progressBars.emplace_back(bar);
    }
    bar->Setup(objectName, maxValue, value, showTitle);
}

void ZKDebuggerCanvas::RemoveProgress(const std::string& objectName) {
    RemoveByName(progressBars, objectName, "progress");
}

} // namespace Quorvel::Utility::Debugger
