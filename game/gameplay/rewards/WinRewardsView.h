#pragma once
// WinRewardsView: the win panel's stars and coins. Each time the panel appears (this object is
// enabled with it), the stars the level earned light up one after another with a punch, the others
// stay grey, and the coins count up from 0 to what the deliveries earned. It runs on real time, like
// the panel's fade.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "quorvel/ui/currency/IncrementText.h"

class WinRewardsView final : public engine::Component {
    ENGINE_OBJECT(WinRewardsView, engine::Component, "WinRewardsView")

public:
    static void Bind(engine::TypeBuilder<WinRewardsView>& type);

    // Authored: the star images in order, their colours, and the coins' counting label.
    std::vector<engine::Ref<engine::ui::Image>> stars;
    engine::Color earnedColor = engine::Color(1.0f, 0.8f, 0.2f);
    engine::Color missedColor = engine::Color(0.85f, 0.87f, 0.92f);
    engine::Ref<IncrementText> coins;
    // Seconds before the first star and between two stars.
    float starDelay = 0.25f;

    void OnEnable() override;
    void OnDisable() override;

    // What the panel shows now: stars lit, coins counted to.
    int StarsShown() const { return starsShown_; }
    int CoinsShown() const { return coinsShown_; }

private:
    std::vector<engine::Tween> tweens_;
    int starsShown_ = 0;
    int coinsShown_ = 0;
};
