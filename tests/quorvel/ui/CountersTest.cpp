// The currency counter's punch and count-up, frame by frame at 60 frames a second, and the counting
// text that runs while the game is paused.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/runtime/Clock.h"
#include "engine/ui/Text.h"
#include "quorvel/ui/currency/CurrencyUI.h"
#include "quorvel/ui/currency/IncrementText.h"
#include "ui/UiTestSupport.h"

namespace {

using engine::Vector3;
using Quorvel::Managers::Menu::CurrencyUI;
using testing::ElementsAre;

// Fixture with a counter built by hand: a punch box below the root takes the scaling, and the
// amount text sits inside it. The helpers step frames and read what is shown.
class Counter : public ui_tests::UiTest {
protected:
    Counter() {
        engine::SceneObject* root = Box("Counter", {230, 96});
        engine::SceneObject* punch = Box("Punch", {230, 96}, root);
        counter = root->AddComponent<CurrencyUI>();
        counter->punchAnimationParent = &punch->GetTransform();
        counter->currencyAmountText = Box("Amount", {120, 90}, punch)->AddComponent<engine::ui::Text>();
        counter->Initialize(nullptr, "$", 0);
    }

    std::string Shown() const { return counter->currencyAmountText->GetText(); }
    Vector3 PunchScale() const { return counter->punchAnimationParent->GetLocalScale(); }
    // Frames until the punch parent is back at rest, or -1 when it never left it within a second.
    int PunchFrames() {
        int moved = -1;
        for (int frame = 1; frame <= 60; ++frame) {
            backend.RunFrames(1);
            // Overwritten on each frame away from rest, so the result is the last such frame; a
            // scale still moving at the end gives 60.
            if (PunchScale() != Vector3::one) moved = frame;
        }
        return moved;
    }
    // The amounts shown each frame until the count ends, the first at once.
    std::vector<int> CountFrom(int target) {
        std::vector<int> shown{counter->currencyAmount};
        counter->SetCurrencyIncremental(target);
        // Replaces the seed value, so entry 0 is what the call itself left showing and entry n is
        // the amount after n frames.
        shown.back() = counter->currencyAmount;
        // The limit of 60 frames ends the loop for a count that never lands; its last entry then
        // differs from the target.
        for (int frame = 0; frame < 60 && counter->currencyAmount != target; ++frame) {
            backend.RunFrames(1);
            shown.push_back(counter->currencyAmount);
        }
        return shown;
    }

    CurrencyUI* counter = nullptr;
};

TEST_F(Counter, CountsUpFromZeroToAHundredInTheSeriesOfHalfASecondAndLandsWithASecondPunch) {
    backend.RunFrames(60);
    const std::vector<int> shown = CountFrom(100);
    const std::vector<int> start(shown.begin(), shown.begin() + 16);
    EXPECT_THAT(start, ElementsAre(0, 3, 9, 18, 28, 40, 52, 63, 72, 80, 86, 91, 94, 96, 97, 98));
    ASSERT_EQ(shown.back(), 100);
    // Entries 16 to 29 hold at 99 and entry 30 is the landing: the first entry plus 30 frames, or
    // half a second, makes 31.
    for (std::size_t i = 16; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], 99) << "frame " << i;
    EXPECT_EQ(shown.size(), 31u) << "about half a second of frames";
    EXPECT_EQ(Shown(), "100$");
    // The landing's SetCurrency punched again: the scale is still away from rest just after it.
    backend.RunFrames(1);
    EXPECT_NE(PunchScale(), Vector3::one);
}

TEST_F(Counter, ACountDownAndASecondCountRestartFromTheShownAmount) {
    counter->SetCurrency(50);
    counter->SetCurrencyIncremental(10);
    backend.RunFrames(5);
    const int partWay = counter->currencyAmount;
    EXPECT_LT(partWay, 50);
    EXPECT_GT(partWay, 10);
    const std::vector<int> again = CountFrom(80);
    // No frame runs before this first entry, so a count that restarted from 50 or jumped to 10
    // would show here.
    EXPECT_EQ(again.front(), partWay) << "the new count starts from what is shown";
    EXPECT_EQ(again.back(), 80);
    // Equal neighbours are allowed, as one amount can last several frames; a fall would mean that
    // the old count down still writes.
    for (std::size_t i = 1; i < again.size(); ++i) EXPECT_GE(again[i], again[i - 1]);
}

TEST_F(Counter, PunchesOnlyWhenTheShownAmountChanges) {
    CurrencyUI* fresh = Box("Fresh", {100, 100})->AddComponent<CurrencyUI>();
    fresh->punchAnimationParent = &fresh->GetTransform();
    fresh->Initialize(nullptr, "", 7);
    backend.RunFrames(1);
    EXPECT_NE(fresh->GetTransform().GetLocalScale(), Vector3::one) << "a first amount of 7 differs from the 0 shown";

    backend.RunFrames(60);
    counter->SetCurrency(0);
    EXPECT_EQ(Shown(), "0$");
    EXPECT_EQ(PunchFrames(), -1) << "the same amount rewrote the text without a punch";
    counter->SetCurrency(5);
    // Half a second is 30 frames; the looser bound of 20 does not pin the exact frame in which the
    // scale settles.
    EXPECT_GT(PunchFrames(), 20) << "a punch of half a second";
    EXPECT_EQ(PunchScale(), Vector3::one);
}

TEST_F(Counter, TheCountStandsStillWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    counter->SetCurrencyIncremental(100);
    // Thirty frames would finish the half-second count if it ran on real time.
    backend.RunFrames(30);
    EXPECT_EQ(counter->currencyAmount, 0);
    engine::Time::SetTimeScale(1.0f);
    backend.RunFrames(40);
    EXPECT_EQ(counter->currencyAmount, 100);
}

TEST_F(Counter, TheCountingTextRisesWithItsWordsAroundItEvenWhileTheGameIsPaused) {
    auto* counting = Box("Counting", {300, 100})->AddComponent<IncrementText>();
    counting->myText = counting->GetSceneObject().AddComponent<engine::ui::Text>();
    counting->duration = 0.5f;
    counting->ease = engine::Ease::Linear;
    counting->before = "Score ";
    counting->after = " pts";
    engine::Time::SetTimeScale(0.0f);
    counting->SetValue(0, 10);
    std::vector<std::string> texts;
    for (int frame = 0; frame < 40; ++frame) {
        backend.RunFrames(1);
        const std::string text = counting->myText->GetText();
        // Keeps a text only when it changes. Ten steps in 30 frames last about three frames each,
        // so with no number skipped index 5 holds the text for 5.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    // Must stop the test on failure, since the reads of front, back and index 5 need these
    // entries.
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts.front(), "Score 0 pts");
    EXPECT_EQ(texts.back(), "Score 10 pts");
    EXPECT_EQ(texts[5], "Score 5 pts");
    // A new count stops the old one where it is.
    counting->SetValue(100, 90);
    backend.RunFrames(1);
    // One frame of 30 takes 100 to about 99.67, shown as 99: the fraction is cut off, not rounded.
    EXPECT_EQ(counting->myText->GetText(), "Score 99 pts");
}

} // namespace
