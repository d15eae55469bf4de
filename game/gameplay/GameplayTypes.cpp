/*
 * RegisterGameplayTypes hands the engine one function, RegisterTypes, as a module, and then
 * registers the finish check separately. RegisterTypes covers the scale and its pans directly,
 * delegates the level objects to RegisterLevelTypes, and ends with what surrounds the levels. A
 * gameplay type that scenes or assets name has to be listed in one of these two functions to be
 * found by name.
 */
#include "game/gameplay/GameplayTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/gameplay/CollectableData.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/FinishCheck.h"
#include "game/gameplay/LevelTypes.h"
#include "game/gameplay/OutcomeFeedback.h"
#include "game/gameplay/PanPunch.h"
#include "game/gameplay/PanSeat.h"
#include "game/gameplay/hud/HoldToRunHint.h"
#include "game/gameplay/hud/ItemMarkers.h"
#include "game/gameplay/hud/TiltMeter.h"
#include "game/gameplay/rewards/BoatRewards.h"
#include "game/gameplay/rewards/LevelRewards.h"
#include "game/gameplay/rewards/RewardRules.h"
#include "game/gameplay/rewards/WinRewardsView.h"
#include "game/gameplay/shop/RunnerColours.h"
#include "game/gameplay/shop/ShopPanel.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/demo/ItemDropper.h"

namespace {

void RegisterTypes() {
    engine::RegisterType<CollectableData>();
    engine::RegisterType<CollectableItem>();
    engine::RegisterType<Cubbie>();
    engine::RegisterType<PanPunch>();
    engine::RegisterType<PanSeat>();
    engine::RegisterType<ScaleController>();
    engine::RegisterType<ItemDropper>();
    // The level layer keeps its own list, so a new track object or look component belongs there
    // and not here.
    RegisterLevelTypes();
    // What the game adds around the levels: rewards, the HUD, the shop and the outcome's feedback.
    engine::RegisterType<RewardRules>();
    engine::RegisterType<LevelRewards>();
    engine::RegisterType<BoatRewards>();
    engine::RegisterType<WinRewardsView>();
    engine::RegisterType<TiltMeter>();
    engine::RegisterType<ItemMarkers>();
    engine::RegisterType<HoldToRunHint>();
    engine::RegisterType<OutcomeFeedback>();
    engine::RegisterType<RunnerColours>();
    engine::RegisterType<ShopPanel>();
    engine::RegisterType<ShopSwatch>();
}

} // namespace

void RegisterGameplayTypes() {
    // The function is passed by address and not called here, which leaves running it to the
    // engine's module registry.
    engine::RegisterModule(&RegisterTypes);
    RegisterFinishCheck();
}
