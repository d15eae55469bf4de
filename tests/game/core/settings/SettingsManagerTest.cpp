/*
 * Checks how the stored sound, music and vibration switches are read, written and passed on. The
 * first test initializes the manager against a fresh bus for each stored value, while the second
 * boots the whole game and takes the manager from its registry. Both share one listener component
 * that records the vibration values it hears, and the second also reads the mixer's volumes once
 * the fade has run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "support/GameHarness.h"

using engine::Prefs;
using Quorvel::Managers::SettingsManager;
using namespace Quorvel::Managers::Events;

namespace {

// Hears VibrationChange.
class Listener : public engine::Component {
    ENGINE_OBJECT(Listener, engine::Component, "Tests.Settings.Listener")
public:
    void Heard(EventArgs* args) { heard.push_back(ArgsAs<BoolArgs>(args).value); }
    std::vector<bool> heard;
};

class Settings : public testing::Test {
protected:
    Settings() { engine::RegisterType<Listener>(); }
    SettingsManager& Load() { return *engine::Resources::Load<SettingsManager>("data/SettingsManager.asset"); }
    // In the scene loaded last: a scene loaded alone ends the objects made before it.
    void Listen(EventManager& bus) {
        // Made on first use and kept for the test; a later call only registers the same listener
        // on another bus.
        if (!listener) listener = engine::SceneObject::Create("Listener")->AddComponent<Listener>();
        bus.Register(EventTypes::VibrationChange, EventHandler(*listener, &Listener::Heard), false);
    }

    testing_support::GameHarness game;
    Listener* listener = nullptr;
};

TEST_F(Settings, StoredSwitchesReadAsOnOnlyWhenTheyAre1) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Besides an absent key only 1 gives on; 2 and -1 read as off, so a nonzero test would not do.
    // The absent case has to come first, as the keys written by a later one would still be there.
    for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        for (const char* key : {"SoundFxState", "MusicState", "VibrationState"}) {
            if (c.stored) Prefs::SetInt(key, *c.stored);
        }
        EventManager bus;
        bus.Initialize();
        // Registered before the manager is initialized, since that call announces the one
        // vibration value expected below.
        Listen(bus);
        SettingsManager& settings = Load();
        settings.Initialize(bus);
        EXPECT_EQ(settings.SoundFx(), c.on);
        EXPECT_EQ(settings.Music(), c.on);
        EXPECT_EQ(settings.VibOn(), c.on);
        EXPECT_EQ(listener->heard, std::vector<bool>{c.on});
        listener->heard.clear();
    }
}

TEST_F(Settings, EverySwitchIsStoredAtOnceAndSoundAndMusicFadeOverHalfASecond) {
    game.Boot();
    // Listening starts after the boot, so the record holds only the changes made below.
    Listen(game.Bus());
    SettingsManager& settings = *game.Registry().SettingsManager();
    auto* mixer = engine::Resources::Load<engine::AudioMixer>("audio/GameMixer.asset");
    settings.SetSoundFx(false);
    settings.SetMusic(false);
    settings.ChangeVib(false);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_EQ(Prefs::GetInt("SoundFxState", 1), 0);
    EXPECT_EQ(Prefs::GetInt("MusicState", 1), 0);
    EXPECT_EQ(Prefs::GetInt("VibrationState", 1), 0);
    EXPECT_EQ(listener->heard, std::vector<bool>{false});
    // The stored values had to be right before any frame ran; the volumes get 31 frames to arrive
    // at exactly -80.
    game.RunFrames(31);
    float sound = 0, music = 0;
    ASSERT_TRUE(mixer->GetFloat("SoundVolume", sound));
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", music));
    EXPECT_EQ(sound, -80.0f);
    EXPECT_EQ(music, -80.0f);

    settings.SetMusic(true);
    settings.ChangeVib(true);
    EXPECT_EQ(Prefs::GetInt("MusicState", 0), 1);
    EXPECT_TRUE(settings.Music());
    EXPECT_EQ(listener->heard, (std::vector<bool>{false, true}));
}

} // namespace
