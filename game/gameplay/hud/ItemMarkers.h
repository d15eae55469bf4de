#pragma once
// ItemMarkers: a badge over every item that is still on its way to the runner, so that what is
// coming reads at a phone's distance long before it arrives: a disc in the item's own colour with
// its mass written in it, held above the item on screen. Badges show from `range` metres ahead of the
// runner and go once the item is within `hideWithin` metres (where the item itself is large), caught,
// fallen or behind. The badges are clones of the authored `badge` (kept inactive), with an image on
// the badge itself and a text label under it: `maxBadges` of them, made before the first frame, so
// that a level with more items in sight leaves no more of them behind; the nearest items get them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class CollectableItem;

class ItemMarkers final : public engine::Component {
    ENGINE_OBJECT(ItemMarkers, engine::Component, "ItemMarkers")

public:
    static void Bind(engine::TypeBuilder<ItemMarkers>& type);

    // Authored.
    engine::Ref<engine::SceneObject> badge;
    float range = 45.0f;
    float hideWithin = 2.5f;
    // World units above the item's centre where the badge stands.
    float lift = 0.75f;
    int maxBadges = 12;

    // How many badges are shown now.
    int Shown() const { return shown_; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Coming {
        float ahead;
        CollectableItem* item;
        engine::Vector3 screen;
    };
    // A badge's parts, looked up the first time it shows rather than on every frame it does.
    struct Parts {
        bool found = false;
        engine::Ref<engine::ui::RectTransform> rect;
        engine::Ref<engine::ui::Image> disc;
        engine::Ref<engine::ui::Text> mass;
    };
    engine::SceneObject& Badge(std::size_t index);

    std::vector<engine::Ref<engine::SceneObject>> badges_;
    std::vector<Parts> parts_;
    std::vector<float> labelled_;  // the mass each badge's label shows (NaN before the first)
    std::vector<Coming> coming_;
    int shown_ = 0;
};
