/*
 * Puts a heading and an explanation over a dark, nearly opaque backdrop on a canvas of its own.
 * ShowScreenNotice first removes earlier notices from the active scene, then builds the new one,
 * using AddLine for both texts.
 */
#include "quorvel/ui/widgets/ScreenNotice.h"

#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorvel::UI {
namespace {

using engine::Color;
using engine::Vector2;

engine::ui::Text& AddLine(engine::SceneObject& parent, const char* name, const std::string& text, int size,
                          engine::ui::FontStyle style, float top, float height) {
    engine::SceneObject* object = engine::ui::CreateUiObject(name, &parent.GetTransform());
    auto& rect = static_cast<engine::ui::RectTransform&>(object->GetTransform());
    // The line spans the middle 80% of the parent's width and hangs from its top edge, so `top` is
    // measured from the parent's mid-height. The heading, at 220 with height 200, reaches down to
    // 20; the explanation starts at 0, which leaves a gap of 20.
    rect.SetAnchorsAndPivot({0.1f, 0.5f}, {0.9f, 0.5f}, {0.5f, 1.0f});
    rect.SetAnchoredPosition({0.0f, top});
    rect.SetSizeDelta({0.0f, height});
    auto* label = object->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontStyle(style);
    label->SetAlignment(engine::ui::TextAnchor::UpperCenter);
    label->SetWrap(true);
    label->SetColor(Color::white);
    label->SetShadowColor(Color(0.0f, 0.0f, 0.0f, 0.6f));
    label->SetShadowOffset({3.0f, -3.0f});
    return *label;
}

} // namespace

engine::SceneObject* ShowScreenNotice(const std::string& heading, const std::string& explanation) {
    engine::World& world = engine::World::Current();
    // Matches are collected before one is destroyed, so the scene's root list is not altered while
    // it is being walked.
    std::vector<engine::Ref<engine::SceneObject>> shown;
    for (engine::SceneObject* root : world.GetActiveScene().RootObjects())
        if (root->GetName() == "ScreenNotice") shown.emplace_back(root);
    for (const engine::Ref<engine::SceneObject>& old : shown)
        if (old) engine::Object::DestroyImmediate(old.Get());

    // This name is what the search above looks for, so the two strings must stay the same or old
    // notices would pile up.
    engine::SceneObject* notice = engine::ui::CreateUiObject("ScreenNotice");
    auto* canvas = notice->AddComponent<engine::ui::Canvas>();
    // The largest int, so no other canvas can have a higher sorting order.
    canvas->sortingOrder = std::numeric_limits<int>::max();
    notice->AddComponent<engine::ui::CanvasScaler>();

    engine::SceneObject* backdrop = engine::ui::CreateUiObject("Backdrop", &notice->GetTransform());
    auto& cover = static_cast<engine::ui::RectTransform&>(backdrop->GetTransform());
    cover.SetAnchorsAndPivot({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f});
    // With the anchors in opposite corners, a zero size delta makes the backdrop exactly as large
    // as its parent.
    cover.SetSizeDelta({0.0f, 0.0f});
    backdrop->AddComponent<engine::ui::Image>()->SetColor(Color(0.05f, 0.07f, 0.12f, 0.88f));

    AddLine(*notice, "Heading", heading, 72, engine::ui::FontStyle::Bold, 220.0f, 200.0f);
    AddLine(*notice, "Explanation", explanation, 44, engine::ui::FontStyle::Normal, 0.0f, 400.0f);
    return notice;
}

} // namespace Quorvel::UI
