/*
 * Lists the component and asset types of the level layer with the engine, one call for each type.
 * RegisterTypes in GameplayTypes.cpp calls it as part of the gameplay module, so it needs no
 * start-up call of its own. Keeping the list here means the gameplay registration needs just this
 * function and not the headers of the level's objects.
 */
#include "game/gameplay/LevelTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/gameplay/AmbientMotion.h"
#include "game/gameplay/AnimController.h"
#include "game/gameplay/BoatController.h"
#include "game/gameplay/ColorController.h"
#include "game/gameplay/ColorPalette.h"
#include "game/gameplay/DepthTexture.h"
#include "game/gameplay/FinishCelebration.h"
#include "game/gameplay/FinishController.h"
#include "game/gameplay/FordSplash.h"
#include "game/gameplay/ItemHopper.h"
#include "game/gameplay/ItemForces.h"
#include "game/gameplay/FreshStart.h"
#include "game/gameplay/PaletteTheme.h"
#include "game/gameplay/SimpleRotator.h"
#include "game/gameplay/TrackPlacement.h"
#include "game/gameplay/WaterFloating.h"

void RegisterLevelTypes() {
    engine::RegisterType<FinishController>();
    engine::RegisterType<FinishCelebration>();
    engine::RegisterType<ThrowObject>();
    engine::RegisterType<ObjectPuller>();
    engine::RegisterType<WaterFloating>();
    engine::RegisterType<FordSplash>();
    engine::RegisterType<BoatController>();
    engine::RegisterType<AnimController>();
    engine::RegisterType<ItemHopper>();
    engine::RegisterType<PaletteTheme>();
    engine::RegisterType<TrackPlacement>();
    engine::RegisterType<FreshStart>();
    engine::RegisterType<ColorPalette>();
    engine::RegisterType<ColorController>();
    // Both motions are registered under their own types, since a scene names the concrete
    // component it wants.
    engine::RegisterType<RotateAnimation>();
    engine::RegisterType<SineMoveAnimation>();
    // This one lives in the framework's utility namespace, unlike its neighbours, so it needs the
    // full qualification.
    engine::RegisterType<Quorvel::Utility::SimpleRotator>();
    engine::RegisterType<DepthTexture>();
}
