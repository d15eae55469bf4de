#pragma once
// ColorController: keeps the screen alive by easing the gradient sky ("_TopColor", "_BottomColor"
// of backgroundMat) toward one entry of its shuffled palette after another. It moves on as soon as
// the sky has arrived, and every 5 s of game time whether it has or not. BlockColor hands out a block
// colour blended along the same entries.
//
// An empty palette is an authoring fault: it is logged with the palette's name and the controller
// then leaves the sky alone. With a one-entry palette every index stays at 0.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/runtime/Routine.h"
#include "game/gameplay/ColorPalette.h"

class ColorController : public engine::Component {
    ENGINE_OBJECT(ColorController, engine::Component, "ColorController")
public:
    static void Bind(engine::TypeBuilder<ColorController>& type);

    engine::Ref<ColorPalette> colorPalette;
    // The controller's own copy of the palette's entries, shuffled.
    std::vector<ColorBP> colors;
    // The delta with which color transitions for the block
    float delta = 0.0f;
    float time = 0.0f;
    int blockIndexFrom = 0;
    int blockIndexTo = 0;
    // The UI material for Gradient background
    engine::Ref<engine::Material> backgroundMat;
    // The transition speed for Gradient background
    float bgTransitionSpeed = 0.0f;
    engine::Color bgTopColor;
    engine::Color bgBottomColor;
    engine::Color topBGTo;
    engine::Color bottomBGTo;
    int bgIndexFrom = 0;
    int bgIndexTo = 0;

    // The current block colour; each read moves the blend on by delta. White when the palette is empty.
    engine::Color BlockColor();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Reset();
    void Shuffle();
    void nextColor();
    // The background target: entry bgIndexFrom blended toward bgIndexTo by the block blend.
    void AimBackground();
    int Next(int index) const;
    engine::Routine Cycle();

    bool ready_ = false;
    bool cycleStarted_ = false;
};
