/*
 * Drives the audio manager of a booted game through bus events, settings and direct calls, and
 * reads the outcome from the mixer's parameters and from the AudioSource components on the
 * manager's object. Changes of volume and cut-off can be tweens, so the tests count frames of 1/60
 * s and look both during a fade and after it. Preferences and library entries that a test alters
 * are set before the boot, because start-up applies them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Clock.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/services/audio/AudioManager.h"
#include "support/GameHarness.h"

using Quorvel::Managers::AudioManager;
using Quorvel::Managers::Audio::AudioLibrary;
using testing_support::GameHarness;

namespace {

class Audio : public testing::Test {
protected:
    // Called by each test and not by the constructor, so that a test can first change the
    // preferences or the library.
    void Boot() {
        game.Settings().controllerType = Quorvel::Managers::ControllerType::Swerve;  // no level starts by itself
        game.Boot();
    }
    AudioManager& Manager() { return *game.Registry().AudioManager(); }
    Quorvel::Managers::SettingsManager& Settings() { return *game.Registry().SettingsManager(); }
    float Param(const char* name) {
        // A value no test expects, so a failed read cannot pass for a real level.
        float value = -1234.0f;
        EXPECT_TRUE(engine::Resources::Load<engine::AudioMixer>("audio/GameMixer.asset")->GetFloat(name, value)) << name;
        return value;
    }
    void Raise(EventTypes type) { game.Bus().InvokeEvent(type); }
    // The tests rely on the order of these: index 0 is an effect and index 3 the music.
    std::vector<engine::AudioSource*> Sources() {
        std::vector<engine::AudioSource*> sources;
        Manager().GetSceneObject().GetComponents(sources);
        return sources;
    }

    GameHarness game;
};

TEST_F(Audio, StartUpGivesEverySoundASourceAndPlaysTheMusicMuffled) {
    Boot();
    const std::vector<engine::AudioSource*> sources = Sources();
    ASSERT_EQ(sources.size(), 7u);  // three effects, the music and the game's own three effects
    // Only the library's effects are keyed by AudioID; the music and the game's own effects have
    // sources but no entry here.
    EXPECT_EQ(Manager().SoundDict().size(), 3u);
    EXPECT_EQ(Manager().SoundDict().at(AudioID::Throw)->AudioName(), "Throw");
    engine::AudioSource* music = sources[3];
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->GetLoop());
    EXPECT_EQ(music->GetOutputAudioMixerGroup().name, "Music");
    EXPECT_EQ(sources[0]->GetOutputAudioMixerGroup().name, "Sounds");
    EXPECT_FALSE(sources[0]->IsPlaying());
    EXPECT_EQ(Param("SoundVolume"), 0.0f);
    EXPECT_EQ(Param("MusicVolume"), 0.0f);
    EXPECT_EQ(Param("MusicLowpass"), 100.0f);

    // And it is heard: the test takes the device's place.
    engine::AudioSystem& output = engine::AudioSystem::Current();
    output.SetExternalOutput(true);
    // Room for 48,000 frames of two samples each.
    std::vector<float> heard(48000 * 2);
    output.Render(heard.data(), 48000);
    float peak = 0;
    for (float s : heard) peak = std::max(peak, std::abs(s));
    // 0.01 is 40 dB below full scale: the muffled music has to be audible, not merely marked as
    // playing.
    EXPECT_GT(peak, 0.01f);
}

TEST_F(Audio, SoundOffAtStartUpIsSilentAtOnceAndComesBackWithinHalfASecondWhilePaused) {
    engine::Prefs::SetInt("SoundFxState", 0);
    Boot();
    // Read with no frame run since the boot, so the level must have been set outright and not
    // faded.
    EXPECT_EQ(Param("SoundVolume"), -80.0f);
    // With game time stopped, the fade below can finish only if its tween runs on unscaled time.
    engine::Time::SetTimeScale(0.0f);
    Settings().SetSoundFx(true);
    game.RunFrames(15);
    const float halfway = Param("SoundVolume");
    EXPECT_GT(halfway, -80.0f);
    EXPECT_LT(halfway, 0.0f);
    game.RunFrames(16);  // 31 frames of 1/60 s: the tween's half second and the frame it starts in
    EXPECT_EQ(Param("SoundVolume"), 0.0f);
}

TEST_F(Audio, TheMusicOpensWithALevelAndIsMuffledWhenItEnds) {
    Boot();
    struct Step {
        EventTypes event;
        float cutoff;
    };
    // The steps share one game and each starts from the cut-off the last one left. The targets
    // therefore have to alternate between 5000 and 100, or the reading halfway would not lie
    // strictly between them.
    for (const Step& step : {Step{EventTypes::LevelStart, 5000.0f}, Step{EventTypes::LevelFail, 100.0f},
                             Step{EventTypes::LevelStart, 5000.0f}, Step{EventTypes::OnPause, 100.0f},
                             Step{EventTypes::OnResume, 5000.0f}, Step{EventTypes::LevelSuccess, 100.0f},
                             Step{EventTypes::LevelStart, 5000.0f}, Step{EventTypes::OnRestartClick, 100.0f}}) {
        SCOPED_TRACE(Quorvel::Managers::Events::EventTypeName(step.event));
        Raise(step.event);
        game.RunFrames(30);
        const float between = Param("MusicLowpass");
        EXPECT_GT(between, 100.0f);
        EXPECT_LT(between, 5000.0f);
        // 62 frames in all, a little over one second, by which time the tween must have landed on
        // its target.
        game.RunFrames(32);
        EXPECT_FLOAT_EQ(Param("MusicLowpass"), step.cutoff);
    }
}

// A resume opens the music only while a level is under way. Here it comes first before any level
// has started, then after a level has failed and the next has loaded; both times the cut-off has
// to stay at 100.
TEST_F(Audio, PauseBeforeTheFirstStartOrAfterALevelLoadLeavesTheMusicMuffled) {
    Boot();
    Raise(EventTypes::OnPause);
    Raise(EventTypes::OnResume);
    // More than a second, so a tween opened by mistake would have had time to show.
    game.RunFrames(70);
    EXPECT_EQ(Param("MusicLowpass"), 100.0f);

    Raise(EventTypes::LevelStart);
    game.RunFrames(70);
    Raise(EventTypes::LevelFail);
    Quorvel::Managers::Events::LevelLoadedArgs loaded(1, 3, false, true, false);
    game.Bus().InvokeEvent(EventTypes::LevelLoaded, &loaded);
    Raise(EventTypes::OnResume);
    game.RunFrames(70);
    EXPECT_EQ(Param("MusicLowpass"), 100.0f);
}

TEST_F(Audio, EachParameterHasATweenOfItsOwnAndTheLastCallWins) {
    Boot();
    Raise(EventTypes::LevelStart);
    // Stops early in the one-second opening, so that the music fade overlaps it.
    game.RunFrames(10);
    Settings().SetMusic(false);  // does not stop the cut-off opening
    game.RunFrames(10);
    Settings().SetMusic(true);  // replaces the fade out: the music heads back for 0 dB
    game.RunFrames(60);
    EXPECT_FLOAT_EQ(Param("MusicLowpass"), 5000.0f);
    EXPECT_EQ(Param("MusicVolume"), 0.0f);

    Manager().SetMusicVolume(-20.0f, 1.0f);
    game.RunFrames(10);
    // If the old tween lived on, it would go on writing and reach -20 within the frames that
    // follow.
    Manager().SetMusicVolume(-6.0f);  // at once, stopping the tween where it is
    game.RunFrames(60);
    EXPECT_EQ(Param("MusicVolume"), -6.0f);
}

TEST_F(Audio, QuickRepeatsRiseInPitchAndALongerGapStartsAgain) {
    AudioLibrary& library = *engine::Resources::Load<AudioLibrary>("audio/AudioLibrary.asset");
    // Entry 0 is the one played as Collect below. The loaded asset is changed in place and before
    // the boot.
    auto& collect = library.AudioData()[0];
    collect.minPitch = 1.0f;
    collect.maxPitch = 2.0f;
    collect.pitchIncrementValue = 0.5f;
    Boot();
    engine::AudioSource& source = *collect.Source();
    std::vector<float> pitches;
    // The pitch starts at 1, rises by 0.5 to 1.5 and then 2, and falls back to 1 after 0.6 s. The
    // gap that ends a series thus lies between 0.2 s and 0.6 s.
    for (int frames : {60, 12, 12, 36}) {  // a second of rest, then 0.2 s, 0.2 s and 0.6 s apart
        game.RunFrames(frames);
        Manager().PlayAudio(AudioID::Collect);
        pitches.push_back(source.GetPitch());
    }
    EXPECT_THAT(pitches, testing::ElementsAre(1.0f, 1.5f, 2.0f, 1.0f));
    // Three more plays 0.1 s apart continue from 1: they give 1.5, 2, and then 2 again where
    // another step would make 2.5.
    game.RunFrames(6);
    Manager().PlayAudio(AudioID::Collect);
    game.RunFrames(6);
    Manager().PlayAudio(AudioID::Collect);
    game.RunFrames(6);
    Manager().PlayAudio(AudioID::Collect);
    EXPECT_EQ(source.GetPitch(), 2.0f);  // stays at the top of the series
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(Audio, ASecondInitializeMakesNoSourcesButAppliesTheLevelsAgain) {
    Boot();
    // Moves the cut-off away from its start-up value, so that the second Initialize has something
    // to put back.
    Manager().SetMusicLowpass(3000.0f);
    Settings().SetSoundFx(false);
    // Longer than the half-second fade, so the sound is fully off before the manager is
    // initialised again.
    game.RunFrames(40);
    Manager().Initialize(game.Bus(), Settings());
    EXPECT_EQ(Sources().size(), 7u);
    EXPECT_EQ(Param("MusicLowpass"), 100.0f);
    // Taken from the setting, which is still off; start-up levels must not bring the sound back.
    EXPECT_EQ(Param("SoundVolume"), -80.0f);
    // Shows that the manager still hears the bus after the second call.
    Raise(EventTypes::LevelStart);
    EXPECT_TRUE(Manager().IsStarted());
}

TEST_F(Audio, ALibraryShortOfAnEffectIsAnErrorNamingIt) {
    engine::LogCapture log;
    // Shortened before the boot, where the manager reads it. The boot must still return: the gap
    // is logged, not thrown.
    engine::Resources::Load<AudioLibrary>("audio/AudioLibrary.asset")->audioData.resize(2);
    game.Boot();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "the audio library audio/AudioLibrary.asset has 2 entries; every one of the 3 AudioID values needs one"));
}

} // namespace
