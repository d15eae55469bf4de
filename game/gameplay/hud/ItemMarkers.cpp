/*
 * Each LateUpdate collects the items ahead of the runner in coming_, brings the nearest to the
 * front and moves one pooled badge to each of those on screen. Badge grows badges_, labelled_ and
 * parts_ together, so one index means the same badge in all three. Start fills the pool, and
 * badges left over after a pass are hidden, not destroyed.
 */
#include "game/gameplay/hud/ItemMarkers.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <limits>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollowerMove.h"

namespace {

// Above this the item is still in the air over the road, not fallen on it.
constexpr float kAboveRoad = 0.8f;

// Perceived brightness, with green weighing most. It picks the label's colour against a bound of
// 0.6: a yellow disc (1, 1, 0) gives 0.89 and gets dark text, a pure green one gives 0.59 and
// keeps white.
float Brightness(const engine::Color& color) { return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b; }

} // namespace

void ItemMarkers::Bind(engine::TypeBuilder<ItemMarkers>& type) {
    type.Field("badge", &ItemMarkers::badge)
        .Field("range", &ItemMarkers::range)
        .Field("hideWithin", &ItemMarkers::hideWithin)
        .Field("lift", &ItemMarkers::lift)
        .Field("maxBadges", &ItemMarkers::maxBadges);
}

void ItemMarkers::Start() {
    if (maxBadges < 0 || maxBadges > 64)
        throw std::invalid_argument(fmt::format("ItemMarkers \"{}\": maxBadges must be 0 to 64, got {}", GetName(), maxBadges));
    // Asking for the last index makes all those before it too: 12 fills indexes 0 to 11. At 0 the
    // subtraction would wrap round to a huge index, hence the test.
    if (maxBadges > 0) Badge(static_cast<std::size_t>(maxBadges) - 1);
}

// Clones the template until the pool reaches index. A pooled badge that was destroyed still takes
// up its slot, so it is reported by the throw and not made again.
engine::SceneObject& ItemMarkers::Badge(std::size_t index) {
    while (badges_.size() <= index) {
        const engine::SceneObject* authored = badge.Get();
        if (!authored) throw engine::MissingReference(fmt::format("ItemMarkers \"{}\": badge is not set", GetName()));
        badges_.emplace_back(engine::World::Current().Clone(*authored, &GetTransform()));
        // NaN equals nothing, so the first comparison in LateUpdate fails and the label gets
        // written.
        labelled_.push_back(std::numeric_limits<float>::quiet_NaN());
        parts_.emplace_back();
    }
    engine::SceneObject* made = badges_[index].Get();
    if (!made) throw engine::MissingReference(fmt::format("ItemMarkers \"{}\": badge {} is gone", GetName(), index));
    return *made;
}

void ItemMarkers::LateUpdate() {
    std::size_t used = 0;
    const Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    const PathFollowerMove* runner = registry ? registry->Player.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (runner && camera) {
        const engine::Transform& body = runner->GetTransform();
        const engine::Transform* root = body.GetParent();
        const engine::Vector3 at = body.GetPosition();
        // The parent, where there is one, sets the direction and the road's height, so the body's
        // own turning or bobbing does not change which items count as ahead.
        const engine::Vector3 forward = (root ? *root : body).Forward();
        const float road = (root ? root->GetPosition() : at).y;
        const engine::World& world = engine::World::Current();
        for (CollectableItem* item : CollectableItem::Enabled()) {
            // An item without data has no mass to show, and one from another world has no place on
            // this overlay.
            if (!item->collectableData || &item->GetSceneObject().GetScene().GetWorld() != &world) continue;
            const engine::Transform* parent = item->GetTransform().GetParent();
            // An item parented to a pan has been caught.
            if (parent && parent->GetSceneObject().GetComponent<Cubbie>()) continue;
            const engine::Vector3 position = item->GetTransform().GetPosition();
            if (position.y < road + kAboveRoad) continue;
            // Distance measured along the forward direction: an item 30 ahead and 4 to the side
            // counts as 30, and one behind comes out negative, which the hideWithin test drops.
            const float ahead = engine::Vector3::Dot(position - at, forward);
            if (ahead < hideWithin || ahead > range) continue;
            const engine::Vector3 screen = camera->WorldToScreenPoint(position + engine::Vector3::up * lift);
            // Points behind the camera also project to screen coordinates, so depth has to rule
            // them out.
            if (screen.z <= 0.0f) continue;
            coming_.push_back({ahead, item, screen});
        }
    }
    // maxBadges is a public field and can change after Start: a negative value is held at 0 before
    // the cast, and a larger one makes Badge clone more on demand.
    const std::size_t shownAtMost = std::min(coming_.size(), static_cast<std::size_t>(std::max(maxBadges, 0)));
    // Puts just the nearest shownAtMost in order; the rest stay unsorted and are not read.
    std::partial_sort(coming_.begin(), coming_.begin() + static_cast<std::ptrdiff_t>(shownAtMost), coming_.end(),
                      [](const Coming& a, const Coming& b) { return a.ahead < b.ahead; });
    // The badges hang under this object: its inverse placement and its rectangle once for all of them.
    const engine::Transform& overlay = GetTransform();
    const engine::Matrix4x4 toOverlay =
        shownAtMost > 0 ? overlay.LocalToWorldMatrix().Inverse() : engine::Matrix4x4::identity;
    const engine::ui::RectTransform* overlayRect = engine::ui::RectTransform::Of(GetSceneObject());
    const engine::Rect within = shownAtMost > 0 && overlayRect ? overlayRect->GetRect() : engine::Rect{};
    // The nearest comes last, so that its badge is drawn over those behind it.
    for (; used < shownAtMost; ++used) {
        // With three to show, badge 0 takes coming_[2], the farthest, and badge 2 takes
        // coming_[0].
        const auto& [ahead, item, screen] = coming_[shownAtMost - 1 - used];
        engine::SceneObject& shown = Badge(used);
        if (!shown.ActiveSelf()) shown.SetActive(true);
        Parts& parts = parts_[used];
        // found is set even if a part is missing, so the search is not repeated; the null checks
        // below skip such a part.
        if (!parts.found) {
            parts.rect = engine::ui::RectTransform::Of(shown);
            parts.disc = shown.GetComponent<engine::ui::Image>();
            parts.mass = shown.GetComponentInChildren<engine::ui::Text>();
            parts.found = true;
        }
        // A screen point is a world position on the overlay canvas; the rectangle keeps it.
        engine::Transform& placed = shown.GetTransform();
        const engine::Vector3 point{screen.x, screen.y, 0.0f};
        engine::ui::RectTransform* rect = parts.rect.Get();
        // The inverse worked out above holds only for direct children of the overlay; a badge
        // moved elsewhere is placed in world space.
        if (placed.GetParent() == &overlay) {
            placed.SetLocalPosition(toOverlay.MultiplyPoint3x4(point));
            if (rect && overlayRect) rect->AdoptLocalPositionIn(within);
        } else {
            placed.SetPosition(point);
            if (rect) rect->AdoptLocalPosition();
        }
        // Nearer badges grow a little, so the next item to come stands out from those behind it.
        const float nearness = 1.0f - engine::Mathf::Clamp01((ahead - hideWithin) / std::max(1.0f, range - hideWithin));
        shown.GetTransform().SetLocalScale(engine::Vector3::one * (0.75f + 0.4f * nearness));
        engine::Color color = engine::Color::white;
        if (const auto* renderer = item->GetComponent<engine::MeshRenderer>())
            if (const engine::Material* material = renderer->GetSharedMaterial()) color = material->GetMainColor();
        // A see-through material would otherwise make its disc see-through as well.
        color.a = 1.0f;
        if (auto* disc = parts.disc.Get()) disc->SetColor(color);
        if (auto* mass = parts.mass.Get()) {
            // Written again only for another mass: formatting it every frame cost more than the rest.
            const float value = item->collectableData->mass;
            if (!(labelled_[used] == value)) {
                // The format drops trailing zeros: 2.0 reads "2" and 0.5 reads "0.5".
                mass->SetText(fmt::format("{:g}", value));
                labelled_[used] = value;
            }
            mass->SetColor(Brightness(color) > 0.6f ? engine::Color(0.16f, 0.19f, 0.30f) : engine::Color::white);
        }
    }
    // The entries hold raw item pointers, which must not be kept into a frame where the item may
    // be gone. Clearing keeps the capacity for the next pass.
    coming_.clear();
    // Without a runner or a camera used is 0, so all the badges are hidden.
    for (std::size_t i = used; i < badges_.size(); ++i)
        if (engine::SceneObject* idle = badges_[i].Get(); idle && idle->ActiveSelf()) idle->SetActive(false);
    shown_ = static_cast<int>(used);
}
