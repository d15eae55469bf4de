/*
 * Takes the level's figures once on enable, resets the stars, and queues a delayed tween for each
 * earned one. A tween that fires lights its star and adds a punch to the same list, tweens_.
 * OnDisable completes whatever is left there, so a panel closed early still ends with its earned
 * stars lit.
 */
#include "game/gameplay/rewards/WinRewardsView.h"

#include "engine/core/SceneObject.h"
#include "game/gameplay/rewards/LevelRewards.h"

void WinRewardsView::Bind(engine::TypeBuilder<WinRewardsView>& type) {
    type.Field("stars", &WinRewardsView::stars)
        .Field("earnedColor", &WinRewardsView::earnedColor)
        .Field("missedColor", &WinRewardsView::missedColor)
        .Field("coins", &WinRewardsView::coins)
        .Field("starDelay", &WinRewardsView::starDelay);
}

void WinRewardsView::OnEnable() {
    const LevelRewards* rewards = LevelRewards::Find();
    // Without a LevelRewards in the loaded scenes the panel shows no stars and 0 coins.
    starsShown_ = rewards ? rewards->Stars() : 0;
    coinsShown_ = rewards ? rewards->Coins() : 0;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::ui::Image* star = stars[i].Get();
        if (!star) continue;
        // Stars lit the last time the panel was shown go back to the missed look first.
        star->SetColor(missedColor);
        star->GetTransform().SetLocalScale(engine::Vector3::one);
        if (static_cast<int>(i) >= starsShown_) continue;
        const engine::Ref<engine::ui::Image> lit(star);
        const engine::Color color = earnedColor;
        // The first star waits one delay too: at 0.25 s, three stars light after 0.25, 0.5 and
        // 0.75 s.
        tweens_.push_back(engine::Tween::DelayedCall(
                              starDelay * static_cast<float>(i + 1),
                              [this, lit, color] {
                                  engine::ui::Image* image = lit.Get();
                                  if (!image) return;
                                  image->SetColor(color);
                                  tweens_.push_back(engine::Tween::PunchScale(image->GetTransform(), {0.45f, 0.45f, 0.45f},
                                                                              0.45f, 6, 1.0f)
                                                        .SetUnscaled());
                              },
                              this, true));
    }
    if (IncrementText* counter = coins.Get()) counter->SetValue(0.0f, static_cast<float>(coinsShown_));
}

void WinRewardsView::OnDisable() {
    // Completing a star's wait lights it and starts its punch, which is then completed in turn.
    while (!tweens_.empty()) {
        // Swapped out first, because completing a wait pushes a punch into tweens_, which could
        // invalidate a loop running over it.
        std::vector<engine::Tween> running;
        running.swap(tweens_);
        for (engine::Tween& tween : running) tween.Kill(true);
    }
}
