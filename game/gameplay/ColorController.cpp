/*
 * Runs two blends over one shuffled copy of the palette. The sky colours ease toward a target each
 * frame, and that target moves to another entry on arrival, on the timed routine or when the block
 * blend wraps. BlockColor advances time, which blends both the block colour and the sky's target,
 * so reading a block colour also shifts the sky. Awake must find a palette with entries before
 * ready_ lets the rest run.
 */
#include "game/gameplay/ColorController.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/runtime/Clock.h"

using engine::Color;

namespace {

// Below this squared distance over the four components the sky counts as arrived (1e-5 apart).
constexpr float kArrived = 9.9999994e-11f;
constexpr float kCycleSeconds = 5.0f;

float SqrDistance(const Color& a, const Color& b) {
    const Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a;
}

} // namespace

void ColorController::Bind(engine::TypeBuilder<ColorController>& type) {
    type.Field("colorPalette", &ColorController::colorPalette)
        .Field("delta", &ColorController::delta)
        .Field("backgroundMat", &ColorController::backgroundMat)
        .Field("bgTransitionSpeed", &ColorController::bgTransitionSpeed);
}

void ColorController::Awake() {
    const ColorPalette* palette = colorPalette.Get();
    if (!palette) {
        engine::Log::Error(fmt::format("ColorController on \"{}\": no colorPalette", GetName()));
        return;
    }
    if (palette->colors.empty()) {
        engine::Log::Error(fmt::format("ColorController on \"{}\": the palette \"{}\" has no colors; the background "
                                       "stays as it is",
                                       GetName(), palette->GetName()));
        return;
    }
    if (!backgroundMat)
        engine::Log::Error(fmt::format("ColorController on \"{}\": no backgroundMat to colour", GetName()));
    // A copy, so that shuffling never changes the asset.
    colors = palette->colors;
    ready_ = true;
    Reset();
}

void ColorController::OnEnable() {
    // A routine runs only while its component is enabled: the one made with the controller starts
    // here, and like any routine it ends with a disable.
    if (!ready_ || cycleStarted_) return;
    cycleStarted_ = true;
    StartRoutine(Cycle());
}

void ColorController::Reset() {
    Shuffle();
    // The first BlockColor read adds delta and lands on 0, so it returns the first shuffled
    // entry's block colour unblended.
    time = -delta;
    nextColor();
    // With two or more entries, nextColor has just aimed the sky at entry 1. The indices go back
    // to the start but that target stays, so the sky begins in entry 0's colours and eases toward
    // entry 1.
    blockIndexFrom = 0;
    blockIndexTo = Next(0);
    bgIndexFrom = 0;
    bgIndexTo = Next(0);
    bgTopColor = colors[0].TopColor;
    bgBottomColor = colors[0].BottomColor;
}

void ColorController::Shuffle() {
    // The position being filled never keeps its own entry: the result is one cycle through them all.
    for (int index = static_cast<int>(colors.size()) - 1; index >= 1; --index) {
        // The upper bound is exclusive: with 3 entries, index 2 swaps with 0 or 1, then index 1
        // swaps with 0, so no entry ends in its authored place.
        const int j = engine::Random::Range(0, index);
        std::swap(colors[static_cast<std::size_t>(j)], colors[static_cast<std::size_t>(index)]);
    }
}

int ColorController::Next(int index) const {
    const int next = index + 1;
    return next >= static_cast<int>(colors.size()) ? 0 : next;
}

void ColorController::nextColor() {
    bgIndexFrom = Next(bgIndexFrom);
    bgIndexTo = Next(bgIndexFrom);
    AimBackground();
}

void ColorController::AimBackground() {
    const float t = engine::Mathf::Clamp01(time);
    const ColorBP& from = colors[static_cast<std::size_t>(bgIndexFrom)];
    const ColorBP& to = colors[static_cast<std::size_t>(bgIndexTo)];
    topBGTo = Color::Lerp(from.TopColor, to.TopColor, t);
    bottomBGTo = Color::Lerp(from.BottomColor, to.BottomColor, t);
}

engine::Routine ColorController::Cycle() {
    for (;;) {
        co_await engine::WaitForSeconds{kCycleSeconds};
        nextColor();
    }
}

void ColorController::Update() {
    if (!ready_) return;
    // This is a share of the remaining gap, not a fixed step: speed 2 at a 0.02 s frame closes 4%
    // of it. The clamp keeps a long frame from overshooting the target.
    const float b = engine::Mathf::Clamp01(engine::Time::DeltaTime() * bgTransitionSpeed);
    bgTopColor = Color::Lerp(bgTopColor, topBGTo, b);
    bgBottomColor = Color::Lerp(bgBottomColor, bottomBGTo, b);
    if (SqrDistance(bgBottomColor, bottomBGTo) < kArrived) nextColor();
    engine::Material* material = backgroundMat.Get();
    if (!material) return;
    material->SetColor("_TopColor", bgTopColor);
    material->SetColor("_BottomColor", bgBottomColor);
}

Color ColorController::BlockColor() {
    if (!ready_) return Color::white;
    time += delta;
    // With delta 0.25 the reads blend at 0, 0.25, 0.5, 0.75 and 1; the sixth would reach 1.25, so
    // it restarts at 0 on the next pair of entries.
    if (time > 1.0f) {
        time = 0.0f;
        blockIndexFrom = Next(blockIndexFrom);
        blockIndexTo = Next(blockIndexTo);
        bgIndexFrom = Next(bgIndexFrom);
        bgIndexTo = Next(bgIndexTo);
    }
    AimBackground();
    return Color::Lerp(colors[static_cast<std::size_t>(blockIndexFrom)].blockColor,
                       colors[static_cast<std::size_t>(blockIndexTo)].blockColor, engine::Mathf::Clamp01(time));
}
