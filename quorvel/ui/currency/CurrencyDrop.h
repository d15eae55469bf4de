#pragma once
// Currency rewards that the player sees arrive. Three effects, each earning its currency (through
// CurrencyEarned) only at the moment it reaches the counter:
// - a flying icon: from a point of the 3D world to its currency's counter, over one second;
// - a floating "+N": pops up at a point of the world, earns, then shrinks away;
// - a drop element (a dollar, a diamond or a coin) that pops out of a point, hops onto the ground
//   within 1.5 units of it and after a delay turns into one of the other two.
// The effects are pooled objects (PoolID Currency, CurrencyText, CurrencyDropElement). A currency id
// with no counter is an error in the log, and nothing is earned.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Observable.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

enum class CurrencyDropElement : std::int32_t {
    Dollar = 0,
    Diamond = 1,
    Coin = 2,
};

namespace Quorvel::Managers {

namespace Menu {
class CurrencyUI;
}

class CurrencyDropManager : public engine::Component {
    ENGINE_OBJECT(CurrencyDropManager, engine::Component, "Quorvel.Managers.CurrencyDropManager")

public:
    // Flies a currency icon from the screen point of `flyPosition` to the counter's fly target and
    // earns `increasingAmount` of `currencyElementId` when it lands.
    void FlyCurrency(engine::Vector3 flyPosition, int increasingAmount, int currencyElementId);
    // Pops "+increasingAmount" up at the screen point of `position`, to `targetScale`; earns when it
    // has grown, then shrinks it away.
    void CurrencyText(engine::Vector3 position, int increasingAmount, int currencyElementId, float targetScale);
    // A drop element of the given look at `startPosition` that hops `jumpPower` high for `jumpTime`
    // seconds, waits `currencyEndDelay` seconds and becomes a flying icon (`flyCurrency`) or a text.
    void CurrencyDropElement(::CurrencyDropElement currencyDropElement, engine::Vector3 startPosition, float targetScale,
                             int increasingAmount, int currencyElementId, bool flyCurrency, float currencyEndDelay,
                             float jumpPower, float jumpTime);

private:
    // The counter of a currency; none, with an error in the log, when there is no such counter.
    Menu::CurrencyUI* Counter(int currencyElementId) const;
};

// The floating "+N" of the CurrencyText pool.
class CurrencyDropText : public engine::Component {
    ENGINE_OBJECT(CurrencyDropText, engine::Component, "Quorvel.Managers.CurrencyDropText")

public:
    static void Bind(engine::TypeBuilder<CurrencyDropText>& type);

    engine::Ref<engine::ui::Text> TargetText;
};

// The pooled drop element. Deactivating it before it ends (a level's end gathers the pools) stops it
// and earns nothing; handing it out again starts only the new drop.
class CurrencyDropElementController : public engine::Component {
    ENGINE_OBJECT(CurrencyDropElementController, engine::Component, "Quorvel.Managers.CurrencyDropElementController")

public:
    static void Bind(engine::TypeBuilder<CurrencyDropElementController>& type);

    // One child look per CurrencyDropElement value, in value order.
    std::vector<engine::Ref<engine::SceneObject>> dropElements;

    // `targetScale` is not used: the element grows to its own size.
    void GetCurrencyDropElement(::CurrencyDropElement currencyDropElement, engine::Vector3 startPosition,
                                float targetScale, int increasingAmount, float currencyEndDelay, bool flyCurrency,
                                int currencyElementId, float jumpPower, float jumpTime);

    void OnDisable() override;

private:
    void SetCurrencyDropElement(::CurrencyDropElement currencyDropElement);

    engine::Tween scaleTween;
    engine::Tween jumpTween;
    // Counts the drops handed to this element, so that an old drop's last steps know they are old.
    std::uint64_t drop = 0;
};

} // namespace Quorvel::Managers
