/*
 * Turns a reward dropped in the world into an icon or text under its currency counter, and earns
 * the amount when that animation gets there. A pooled drop jumps to height 0, waits, then calls
 * FlyCurrency or CurrencyText with its position and deactivates itself. Both find the counter
 * first, place a pooled object at the matching screen point, move it under the counter and tween
 * it; the tween's completion calls EarnCurrency. The callbacks run long after the calls that made
 * them, so they hold engine::Ref handles and test them before use.
 */
#include "quorvel/ui/currency/CurrencyDrop.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/pool/PoolingManager.h"
#include "quorvel/ui/Registry.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace Quorvel::Managers {

using Events::EventRunner;
using engine::Vector3;

namespace {

PoolingManager& Pools() {
    PoolingManager* pools = MainManager::Instance()->PoolingManager().Get();
    if (!pools) throw engine::MissingReference("CurrencyDropManager: the registry has no poolingManager");
    return *pools;
}

// A fetch gives none when the pool is empty and has no entry to clone; this turns that into an
// exception naming the pool.
engine::SceneObject& Fetched(engine::SceneObject* object, PoolID pool) {
    if (!object)
        throw engine::MissingReference("CurrencyDropManager: the pool '" + *Pool::PoolIDName(pool) + "' has no entry");
    return *object;
}

// The screen point of a world point seen by the main camera: a world position on an overlay canvas.
Vector3 ScreenPoint(const Vector3& world) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReference("CurrencyDropManager: there is no main camera");
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // Only x and y are kept, so the object lies at z = 0 whatever the third component was.
    return {screen.x, screen.y, 0.0f};
}

// Puts a pooled UI object under the counter where it stands now on screen.
engine::ui::RectTransform& ParentTo(engine::SceneObject& object, engine::Transform& counter) {
    // Keeping the world placement means callers must set the screen position before calling this.
    object.GetTransform().SetParent(&counter, true);
    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(object);
    if (!rect) throw engine::MissingReference("CurrencyDropManager: '" + object.GetName() + "' is not a UI element");
    // Must follow the re-parenting, because the local position is now measured from the counter;
    // FlyCurrency reads the local and anchored positions right after.
    rect->AdoptLocalPosition();
    return *rect;
}

} // namespace

// A missing panel or counter is logged and gives null, while a missing menu manager throws.
// Callers ask for the counter before fetching, so an unknown id takes nothing out of a pool.
Menu::CurrencyUI* CurrencyDropManager::Counter(int currencyElementId) const {
    Menu::GamePanel* panel = Menu::MenuOf(Menu::Registry(), "CurrencyDropManager").GamePanel();
    Menu::CurrencyUI* counter = panel ? panel->Counter(currencyElementId) : nullptr;
    if (!counter)
        engine::Log::Error("CurrencyDropManager: no currency counter has the id " + std::to_string(currencyElementId) +
                           "; nothing is earned");
    return counter;
}

void CurrencyDropManager::FlyCurrency(Vector3 flyPosition, int increasingAmount, int currencyElementId) {
    Menu::CurrencyUI* counter = Counter(currencyElementId);
    if (!counter) return;
    engine::SceneObject& fly = Fetched(Pools().GetObjectById(PoolID::Currency), PoolID::Currency);
    engine::ui::Image* image = fly.GetComponent<engine::ui::Image>();
    if (!image) throw engine::MissingReference("CurrencyDropManager: the Currency pool's object has no image");
    fly.GetTransform().SetPosition(ScreenPoint(flyPosition));
    // A counter without an icon leaves the pooled image with the sprite it already had.
    if (engine::ui::Image* icon = counter->currencyImage.Get()) image->SetSprite(icon->GetSprite());
    engine::ui::RectTransform& rect = ParentTo(fly, counter->GetTransform());
    // The icon waits in the pool at the scale of screen pixels; under the counter it takes the canvas's
    // own, so it is the size it was made for on every screen.
    rect.SetLocalScale(Vector3::one);
    engine::Transform* target = counter->flyCurrencyTargetTransform.Get();
    if (!target) throw engine::MissingReference("CurrencyUI: flyCurrencyTargetTransform is not set");
    // Both local positions must share one parent, so the target has to be a direct child of the
    // counter. The difference is added to the anchored position, which keeps the icon's anchors
    // out of the sum: from (-260, -390) to a target at (40, 10) it moves by (300, 400).
    const Vector3 toTarget = target->GetLocalPosition() - rect.GetLocalPosition();
    const engine::Ref<engine::SceneObject> flying(&fly);
    engine::ui::UiTweens::AnchorPos(rect, rect.GetAnchoredPosition() + engine::Vector2(toTarget.x, toTarget.y), 1.0f)
        .OnComplete([flying, currencyElementId, increasingAmount] {
            // The amount is earned even if the icon was destroyed during its one-second flight;
            // only the deactivation depends on it.
            if (engine::SceneObject* object = flying.Get()) object->SetActive(false);
            EventRunner::EarnCurrency(currencyElementId, increasingAmount, false);
        });
}

void CurrencyDropManager::CurrencyText(Vector3 position, int increasingAmount, int currencyElementId, float targetScale) {
    Menu::CurrencyUI* counter = Counter(currencyElementId);
    if (!counter) return;
    engine::SceneObject& object = Fetched(Pools().GetObjectById(PoolID::CurrencyText), PoolID::CurrencyText);
    CurrencyDropText* text = object.GetComponent<CurrencyDropText>();
    if (!text || !text->TargetText) throw engine::MissingReference("CurrencyDropManager: the CurrencyText pool's object has no text");
    engine::Transform& transform = object.GetTransform();
    // Starting from zero lets the text grow into view instead of showing at the scale its last use
    // left.
    transform.SetLocalScale(Vector3::zero);
    transform.SetPosition(ScreenPoint(position));
    text->TargetText->SetText("+" + std::to_string(increasingAmount));
    ParentTo(object, counter->GetTransform());
    const engine::Ref<engine::SceneObject> popped(&object);
    // Runs after the re-parenting, so targetScale is relative to the counter. The OutBack ease
    // swells past that scale and then settles on it.
    engine::Tween::Scale(transform, Vector3(targetScale, targetScale, targetScale), 0.5f)
        .SetEase(engine::Ease::OutBack, 5.0f)
        .OnComplete([popped, currencyElementId, increasingAmount] {
            // Earning comes before the object test, so a destroyed text still pays out. With
            // undisturbed tweens this happens at 0.5 seconds, and the text is gone at 0.5 + 0.1 +
            // 0.3 = 0.9 seconds.
            EventRunner::EarnCurrency(currencyElementId, increasingAmount, false);
            engine::SceneObject* object = popped.Get();
            if (!object) return;
            engine::Tween::Scale(object->GetTransform(), Vector3::zero, 0.3f)
                .SetEase(engine::Ease::InSine)
                .SetDelay(0.1f)
                .OnComplete([popped] {
                    if (engine::SceneObject* gone = popped.Get()) gone->SetActive(false);
                });
        });
}

void CurrencyDropManager::CurrencyDropElement(::CurrencyDropElement currencyDropElement, Vector3 startPosition,
                                              float targetScale, int increasingAmount, int currencyElementId,
                                              bool flyCurrency, float currencyEndDelay, float jumpPower, float jumpTime) {
    // The zero scale is applied before the object becomes active, so it is not seen at full size
    // before the controller starts its own growth.
    engine::SceneObject& object = Fetched(
        Pools().GetObjectById(PoolID::CurrencyDropElement, startPosition, engine::Quaternion::identity, Vector3::zero),
        PoolID::CurrencyDropElement);
    CurrencyDropElementController* controller = object.GetComponent<CurrencyDropElementController>();
    if (!controller)
        throw engine::MissingReference("CurrencyDropManager: the CurrencyDropElement pool's object has no controller");
    // The order differs from this method's own parameters: the delay and flyCurrency come before
    // the currency id.
    controller->GetCurrencyDropElement(currencyDropElement, startPosition, targetScale, increasingAmount, currencyEndDelay,
                                       flyCurrency, currencyElementId, jumpPower, jumpTime);
}

void CurrencyDropText::Bind(engine::TypeBuilder<CurrencyDropText>& type) {
    type.Field("TargetText", &CurrencyDropText::TargetText);
}

void CurrencyDropElementController::Bind(engine::TypeBuilder<CurrencyDropElementController>& type) {
    type.Field("dropElements", &CurrencyDropElementController::dropElements);
}

// The list index is compared with the enum's number, so dropElements must be authored in enum
// order. Empty slots are skipped, and a value beyond the list hides every look.
void CurrencyDropElementController::SetCurrencyDropElement(::CurrencyDropElement currencyDropElement) {
    for (std::size_t i = 0; i < dropElements.size(); ++i)
        if (engine::SceneObject* look = dropElements[i].Get())
            look->SetActive(static_cast<std::int32_t>(i) == static_cast<std::int32_t>(currencyDropElement));
}

void CurrencyDropElementController::GetCurrencyDropElement(::CurrencyDropElement currencyDropElement,
                                                           Vector3 startPosition, float, int increasingAmount,
                                                           float currencyEndDelay, bool flyCurrency,
                                                           int currencyElementId, float jumpPower, float jumpTime) {
    // Counted up before the kills below, because completing the old jump runs its callback at
    // once. That callback holds, say, 4 while drop is already 5, so it starts no timer for the old
    // reward.
    const std::uint64_t thisDrop = ++drop;
    scaleTween.Kill(true);
    jumpTween.Kill(true);
    SetCurrencyDropElement(currencyDropElement);
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale(Vector3::zero);
    // Placed after the kills, since completing an old jump would otherwise leave the object at the
    // old landing point.
    transform.SetPosition(startPosition);
    transform.SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    scaleTween = engine::Tween::Scale(transform, Vector3::one, 0.1f).SetEase(engine::Ease::OutSine);
    const float x = engine::Random::Range(-1.5f, 1.5f);
    const float z = engine::Random::Range(-1.5f, 1.5f);
    const engine::Ref<CurrencyDropElementController> self(this);
    // The landing point is up to 1.5 units away on x and z, always at height 0: a start of (2, 5,
    // 3) with offsets 1 and -0.5 lands at (3, 0, 2.5).
    jumpTween = engine::Tween::Jump(transform, {startPosition.x + x, 0.0f, startPosition.z + z}, jumpPower, 1, jumpTime)
                    .OnComplete([self, thisDrop, currencyEndDelay, flyCurrency, increasingAmount, currencyElementId] {
                        CurrencyDropElementController* element = self.Get();
                        // An old drop completed by a new one, or one gathered before it landed, ends here.
                        if (!element || element->drop != thisDrop || !element->IsActiveAndEnabled()) return;
                        // Deactivating the drop during the wait ends this timer, and then neither
                        // animation starts.
                        engine::Observable::Timer(currencyEndDelay)
                            .TakeUntilDisable(*element)
                            .Subscribe([self, flyCurrency, increasingAmount, currencyElementId](std::int64_t) {
                                CurrencyDropElementController* landed = self.Get();
                                if (!landed) return;
                                // Read when the wait ends, so the icon or text starts from where
                                // the drop is at that moment.
                                const Vector3 position = landed->GetTransform().GetPosition();
                                CurrencyDropManager* drops = MainManager::Instance()->CurrencyDropManager().Get();
                                if (!drops) throw engine::MissingReference("CurrencyDropElementController: the registry has no currencyDropManager");
                                if (flyCurrency)
                                    drops->FlyCurrency(position, increasingAmount, currencyElementId);
                                else
                                    drops->CurrencyText(position, increasingAmount, currencyElementId, 0.75f);
                                // Comes last, once the icon or text has taken over the amount; the
                                // drop also goes when no counter was found.
                                landed->GetSceneObject().SetActive(false);
                            });
                    });
}

// Stops the jump without completing it, so a drop disabled in mid-air does not start its wait. The
// scale tween is left for the next drop to complete.
void CurrencyDropElementController::OnDisable() { jumpTween.Kill(false); }

} // namespace Quorvel::Managers
