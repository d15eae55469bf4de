#include "game/gameplay/GameplayTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/gameplay/CollectableData.h"
#include "game/gameplay/CollectableItem.h"
#include "game/gameplay/Cubbie.h"
#include "game/gameplay/FinishCheck.h"
#include "game/gameplay/LevelTypes.h"
#include "game/gameplay/PanPunch.h"
#include "game/gameplay/ScaleController.h"
#include "game/gameplay/demo/ItemDropper.h"

namespace {

void RegisterTypes() {
    engine::RegisterType<CollectableData>();
    engine::RegisterType<CollectableItem>();
    engine::RegisterType<Cubbie>();
    engine::RegisterType<PanPunch>();
    engine::RegisterType<ScaleController>();
    engine::RegisterType<ItemDropper>();
    RegisterLevelTypes();
}

} // namespace

void RegisterGameplayTypes() {
    engine::RegisterModule(&RegisterTypes);
    RegisterFinishCheck();
}
