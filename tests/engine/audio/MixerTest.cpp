/*
 * Drives the mixer from sources, parameters and raw commands and judges it by the samples it
 * returns. In the fixture's tests, changes made through sources and mixer parameters are heard
 * only in the next Listen, so the order of changes and Listen calls is the timeline, and short
 * Listens let glides and fades finish before a measurement. Constant clips turn mixing into sums
 * that can be checked by hand, while sines expose clicks and filtering. The later tests leave the
 * fixture to check parameter access, mixer validation, headless playback and two bare cores that
 * must stay in step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldPath.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

using namespace audio_support;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SceneObject;

namespace {

// The test is the output: nothing but its own Render calls pulls sound out of the mixer.
class Mixer : public testing::Test {
protected:
    Mixer() : audio(AudioSystem::Current()), mixer(GameLikeMixer()) {
        audio.SetExternalOutput(true);
        sound = MakeSource("Sounds");
        music = MakeSource("Music");
    }

    AudioSource* MakeSource(const std::string& group) {
        AudioSource* source = SceneObject::Create(group + " Source")->AddComponent<AudioSource>();
        source->SetOutputAudioMixerGroup(AudioMixerGroup{mixer, group});
        return source;
    }
    std::vector<float> Listen(float seconds) { return Render(audio, static_cast<int>(seconds * kRate)); }

    // Declared first because members are built in this order: the app exists before the
    // initialisers ask for the current audio system and build the mixer, and it is destroyed after
    // the other members.
    engine::App app;
    AudioSystem& audio;
    AudioMixer* mixer;
    AudioSource* sound = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(Mixer, GroupVolumeScalesTheSoundAndMinus80IsSilence) {
    const engine::PcmData tone = Sine(440.0f, 0.5f, 0.2f);
    AudioClip* clip = AudioClip::Create("tone", tone);
    struct Case {
        float decibels;
        float gain;
    };
    // -6.0206 dB is 10^(-6.0206/20) = 0.5. By the same formula -80 dB would be 0.0001, leaving
    // 0.00005 of this tone, so the exact zero expected below holds only if -80 and under cut the
    // sound off entirely.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-80.0f, 0.0f}, Case{-120.0f, 0.0f}}) {
        SCOPED_TRACE(c.decibels);
        ASSERT_TRUE(mixer->SetFloat("SoundVolume", c.decibels));
        Listen(0.01f);  // the change glides in over one block
        sound->PlayOneShot(clip);
        const std::vector<float> heard = Left(Listen(0.1f));
        float worst = 0;
        // Compares frame by frame with no offset, so the one-shot must start on the first frame
        // rendered after the call, at full level and without resampling.
        for (std::size_t f = 0; f < heard.size(); ++f) worst = std::max(worst, std::abs(heard[f] - tone.samples[f] * c.gain));
        EXPECT_LT(worst, 1e-5f);
        if (c.gain == 0.0f) {
            EXPECT_EQ(Peak(heard), 0.0f);
        }
        // Ends the rest of the tone, of which only part was heard, and renders past its fade-out,
        // so that nothing of it leaks into the next case.
        sound->Stop();
        Listen(0.02f);
    }
}

TEST_F(Mixer, LowpassMuffledKeepsBassAndOpenPassesBoth) {
    struct Case {
        float cutoff;
        float lowLossDb;   // at most this much lost from 50 Hz
        float highLossDb;  // 2 kHz: at least (when negative: at most) this much lost
    };
    // At 100 Hz the 2 kHz tone must end up 30 dB below the 50 Hz one. A 6 dB per octave filter
    // would manage only about 25 dB, so the slope has to be steeper. At 5000 Hz the negative
    // figure switches the check: 2 kHz may lose at most 3 dB.
    for (const Case& c : {Case{100.0f, 3.0f, 30.0f}, Case{5000.0f, 3.0f, -3.0f}}) {
        SCOPED_TRACE(c.cutoff);
        ASSERT_TRUE(mixer->SetFloat("MusicLowpass", c.cutoff));
        float level[2];
        const float tones[2] = {50.0f, 2000.0f};
        for (int t = 0; t < 2; ++t) {
            music->SetClip(AudioClip::Create("tone", Sine(tones[t], 0.5f, 1.0f)));
            music->SetLoop(true);
            music->Play();
            const std::vector<float> heard = Listen(0.6f);
            // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so 0 dB here means
            // that the tone came through unchanged.
            level[t] = Decibels(Rms(Left(heard, kRate / 5)) / (0.5f / std::sqrt(2.0f)));
            music->Stop();
            Listen(0.05f);
        }
        EXPECT_GT(level[0], -c.lowLossDb);
        if (c.highLossDb > 0) {
            EXPECT_LT(level[1], level[0] - c.highLossDb);
        } else {
            EXPECT_GT(level[1], c.highLossDb);
        }
    }
}

TEST_F(Mixer, ParameterJumpsGlideWithoutClicks) {
    const engine::PcmData tone = Sine(440.0f, 0.5f, 1.0f);
    music->SetClip(AudioClip::Create("tone", tone));
    music->SetLoop(true);
    music->Play();
    std::vector<float> heard = Left(Listen(0.2f));
    ASSERT_TRUE(mixer->SetFloat("MusicLowpass", 100.0f));
    const std::vector<float> muffled = Left(Listen(0.3f));
    ASSERT_TRUE(mixer->SetFloat("MusicVolume", -80.0f));
    const std::vector<float> silenced = Left(Listen(0.1f));
    // Joined in the order they were rendered, so the step check also covers the frames where each
    // parameter change took hold, which lie at the seams between the pieces.
    heard.insert(heard.end(), muffled.begin(), muffled.end());
    heard.insert(heard.end(), silenced.begin(), silenced.end());

    // A click is a step larger than the tone makes by itself; 5% is allowed on top for the glides.
    EXPECT_LE(LargestStep(heard), LargestStep(tone.samples) * 1.05f);
    EXPECT_LT(Rms(std::vector<float>(muffled.end() - kRate / 10, muffled.end())), 0.5f * 0.1f);
    EXPECT_EQ(Peak(std::vector<float>(silenced.end() - 100, silenced.end())), 0.0f);
}

TEST_F(Mixer, PitchSetsThePlaybackRate) {
    AudioClip* clip = AudioClip::Create("block", Constant(0.25f, 4800));
    // The frames heard are the clip's frames divided by the pitch: 4800 / 0.5 = 9600, and 4800 / 2
    // = 2400. Listening for 0.3 s outlasts even the slowest, so the source must have stopped by
    // itself.
    for (const auto& [pitch, frames] : std::vector<std::pair<float, int>>{{0.5f, 9600}, {1.0f, 4800}, {2.0f, 2400}}) {
        SCOPED_TRACE(pitch);
        sound->SetPitch(pitch);
        sound->PlayOneShot(clip);
        EXPECT_NEAR(Sounding(Listen(0.3f)), frames, 1);
        EXPECT_FALSE(sound->IsPlaying());
    }
}

TEST_F(Mixer, OneShotsOverlapEachOtherAndWhatPlays) {
    // The levels used here are distinct powers of two, so a sum shows which sounds are in it.
    AudioClip* shot = AudioClip::Create("shot", Constant(0.125f, 4800));
    music->SetClip(AudioClip::Create("bed", Constant(0.25f, 480)));
    music->SetLoop(true);
    music->SetPitch(1.0f);
    mixer->SetFloat("MusicLowpass", 20000.0f);
    sound->PlayOneShot(shot);
    Listen(0.05f);  // 2400 frames in, a second shot joins the first
    // The second argument scales this shot alone: 0.125 * 2 = 0.25, added to the first shot's
    // unchanged 0.125.
    sound->PlayOneShot(shot, 2.0f);
    const std::vector<float> both = Left(Listen(0.01f));
    EXPECT_NEAR(both[10], 0.125f + 0.25f, 1e-5f);

    // Play starts the loop beside the shots; a second Play restarts the loop but keeps the shots.
    sound->SetClip(AudioClip::Create("loop", Constant(0.0625f, 480)));
    sound->SetLoop(true);
    sound->Play();
    sound->Play();
    const std::vector<float> all = Left(Listen(0.01f));
    EXPECT_NEAR(all[300], 0.125f + 0.25f + 0.0625f, 2e-3f);  // the first Play fades out in one block

    // The source's volume reaches sounds under way.
    sound->SetVolume(0.5f);
    const std::vector<float> halved = Left(Listen(0.01f));
    // Read at the last frame, when the volume change has glided in. The first shot is then 2400 +
    // 3 * 480 = 3840 frames into its 4800, so both shots still count in the sum.
    EXPECT_NEAR(halved.back(), 0.5f * (0.125f + 0.25f + 0.0625f), 1e-5f);
}

TEST_F(Mixer, VolumeAndPitchWrittenByNameReachTheSoundsUnderWay) {
    sound->PlayOneShot(AudioClip::Create("block", Constant(0.5f, 48000)));
    Listen(0.01f);
    // Writes the fields through their names and not through SetVolume or SetPitch, so the voice
    // already playing must pick up the new values without a setter being called.
    engine::FieldBinding volume(sound->GetSceneObject(), "", AudioSource::StaticType(), "volume");
    volume.Set(0.5f);
    engine::FieldBinding pitch(sound->GetSceneObject(), "", AudioSource::StaticType(), "pitch");
    pitch.Set(0.0f);  // holds the sound where it is
    EXPECT_NEAR(Left(Listen(0.01f)).back(), 0.25f, 1e-6f);
    EXPECT_EQ(sound->GetPitch(), 0.0f);
    // Twice the length of the one-second clip: at any normal pitch the voice would have ended, but
    // at pitch 0 it neither advances nor finishes.
    Listen(2.0f);
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(Mixer, StopFadesOutAndEndsEveryVoiceOfTheSource) {
    // 440 Hz for 0.05 s is exactly 22 cycles, so the loop's own wrap adds no step to the
    // measurement below.
    sound->SetClip(AudioClip::Create("loop", Sine(440.0f, 0.5f, 0.05f)));
    sound->SetLoop(true);
    sound->Play();
    sound->PlayOneShot(AudioClip::Create("long", Sine(220.0f, 0.25f, 2.0f)));
    std::vector<float> heard = Left(Listen(0.2f));
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    const std::vector<float> after = Left(Listen(0.02f));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(audio.PlayingVoices(), 0);
    EXPECT_EQ(Peak(std::vector<float>(after.end() - 100, after.end())), 0.0f);
    heard.insert(heard.end(), after.begin(), after.end());
    // The steepest step of a sine is 2 * pi * hertz / rate * amplitude. The two amplitudes add up
    // to 0.75, and taking 440 Hz for both gives an upper bound; a cut without a fade could jump
    // much further.
    EXPECT_LE(LargestStep(heard), 2.0f * kPi * 440.0f / kRate * 0.75f * 1.05f);
}

TEST_F(Mixer, EveryVoiceAtFullScaleStaysBelowFullScale) {
    AudioClip* loud = AudioClip::Create("loud", Sine(110.0f, 1.0f, 1.0f));
    // The shots start together and in phase, so unlimited they would add up to 32 times full
    // scale.
    for (int voice = 0; voice < 32; ++voice) sound->PlayOneShot(loud);
    EXPECT_LE(Peak(Listen(0.5f)), engine::mixer::kOutputCeiling * (1.0f + 1e-6f));
}

TEST_F(Mixer, BusyVoicesGiveWayOldestOneOffFirst) {
    AudioClip* clip = AudioClip::Create("long", Constant(0.001f, kRate));
    AudioSource* loops = MakeSource("Sounds");
    loops->SetClip(clip);
    loops->SetLoop(true);
    AudioSource* first = MakeSource("Sounds");
    first->PlayOneShot(clip);
    // Counts from 1 because the one-shot above already holds a voice; looping sources take all the
    // others.
    for (int voice = 1; voice < engine::mixer::kMaxVoices; ++voice) {
        AudioSource* source = MakeSource("Sounds");
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play();
    }
    Listen(0.01f);
    ASSERT_EQ(audio.PlayingVoices(), engine::mixer::kMaxVoices);
    // With no voice free, this shot must take that of `first`, the oldest voice and the only
    // one-off. Its clip lasts a second and only hundredths have been rendered, so it cannot have
    // ended by itself, and the total stays at the maximum.
    sound->PlayOneShot(clip);
    Listen(0.01f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(audio.PlayingVoices(), engine::mixer::kMaxVoices);
}

TEST_F(Mixer, NothingToPlayIsSilence) {
    // Covers a source without a clip, a null one-shot, and a clip of no frames both as a one-shot
    // and as the source's own clip. None may throw, sound or leave the source playing.
    sound->Play();
    sound->PlayOneShot(nullptr);
    sound->PlayOneShot(AudioClip::Create("empty", Constant(0.5f, 0)));
    sound->SetClip(AudioClip::Create("empty", Constant(0.5f, 0)));
    sound->Play();
    EXPECT_EQ(Peak(Listen(0.05f)), 0.0f);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(Mixer, DestroyedClipsAndSourcesEndCleanly) {
    AudioClip* clip = AudioClip::Create("shot", Constant(0.25f, 4800));
    sound->PlayOneShot(clip);
    engine::Object::Destroy(clip);  // the samples stay with the voice until it ends
    EXPECT_NEAR(Left(Listen(0.01f))[10], 0.25f, 1e-6f);
    // Only a fraction of the 4800-frame shot has been rendered by the check below, so the voice
    // count reaches 0 because the source is gone and not because the clip ran out.
    engine::Object::DestroyImmediate(&sound->GetSceneObject());
    Listen(0.02f);
    EXPECT_EQ(audio.PlayingVoices(), 0);
}

TEST(MixerParameters, ReadAndWrittenByName) {
    engine::App app;
    AudioMixer* mixer = GameLikeMixer();
    // An arbitrary value that must survive the failed read: GetFloat leaves its output untouched
    // when the name is unknown.
    float value = 7.0f;
    EXPECT_FALSE(mixer->GetFloat("NoSuchParameter", value));
    EXPECT_EQ(value, 7.0f);
    EXPECT_FALSE(mixer->SetFloat("NoSuchParameter", 1.0f));
    EXPECT_TRUE(mixer->GetFloat("MusicLowpass", value));
    EXPECT_EQ(value, 5000.0f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -12.5f));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -12.5f);
    // A NaN is refused like an unknown name, and the value set before it stays in force.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -12.5f);
}

TEST(MixerParameters, BadMixersAreRefusedNamingTheProblem) {
    engine::App app;
    using engine::MixerParameterTarget;
    using Group = engine::AudioMixerGroupSettings;
    const auto named = [](const char* name, const char* parent = "") { return Group{name, parent, 0.0f, false, 5000.0f}; };
    struct Case {
        std::vector<engine::AudioMixerGroupSettings> groups;
        std::vector<engine::ExposedMixerParameter> parameters;
        const char* message;
    };
    // Each message is a fragment searched for in the exception's text. Parents must be listed
    // before their children, so the second case fails by order alone. The last has 33 groups that
    // also share one name, and the count is what must be reported.
    const std::vector<Case> cases = {
        {{named("A"), named("A")}, {}, "two groups are named 'A'"},
        {{named("Child", "Parent"), named("Parent")}, {}, "group 'Child' plays into 'Parent', which is not a group listed before it"},
        {{named("")}, {}, "group 0 has no name"},
        {{Group{"A", "", std::nanf(""), false, 5000.0f}}, {}, "group 'A' needs a finite volume"},
        {{named("A")}, {{"P", "B", MixerParameterTarget::Volume}}, "exposed parameter 'P' names the group 'B'"},
        {{named("A")}, {{"P", "A", MixerParameterTarget::Volume}, {"P", "A", MixerParameterTarget::Volume}}, "two exposed parameters are named 'P'"},
        {{named("A")}, {{"P", "A", MixerParameterTarget::LowpassCutoff}}, "sets the cut-off of 'A', which has no low-pass"},
        {std::vector<Group>(33, named("G")), {}, "has 33 groups; at most 32 fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto* mixer = engine::Asset::Create<AudioMixer>();
        mixer->groups = c.groups;
        mixer->exposedParameters = c.parameters;
        try {
            mixer->Validate();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(SilentOutput, HeadlessFramesStillPlayClipsToTheirEnd) {
    engine::App app;
    engine::HeadlessBackend headless(app);
    AudioSource* source = SceneObject::Create("Source")->AddComponent<AudioSource>();
    source->PlayOneShot(AudioClip::Create("tenth", Constant(0.5f, kRate / 10)));
    // The clip lasts 0.1 s: three frames must not reach its end and nine must, so a headless frame
    // has to move the sound on by roughly 1/90 to 1/30 s.
    headless.RunFrames(3);
    EXPECT_TRUE(source->IsPlaying());
    headless.RunFrames(6);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioSystem::Current().DroppedCommands(), 0u);
}

} // namespace

// With no one listening the core skips instead of mixing: every voice must still be where rendering
// would have taken it, ending, wrapping and fading out at the same block, so that an output that
// starts pulling later (a browser's, at the first touch) hears each sound where it would have been.
TEST(SilentOutput, SkippingMovesEveryVoiceOnExactlyAsRenderingDoes) {
    using engine::MixerCore;
    using engine::mixer::Command;
    // Voices are given raw pointers into these vectors, so they must neither be resized nor go
    // away while either core runs. The stereo ones hold two samples a frame: 301 and 5000 frames.
    std::vector<float> shot(1000), loop(2 * 301), music(2 * 5000);
    for (std::size_t i = 0; i < shot.size(); ++i) shot[i] = 0.2f * std::sin(0.05f * float(i));
    for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = 0.1f * std::cos(0.3f * float(i));
    for (std::size_t i = 0; i < music.size(); ++i) music[i] = 0.15f * std::sin(0.011f * float(i));
    MixerCore heard, skipped;
    const auto both = [&](const Command& command) {
        ASSERT_TRUE(heard.Send(command));
        ASSERT_TRUE(skipped.Send(command));
    };
    Command group;
    group.kind = Command::Kind::ConfigureGroup;
    group.index = 0;
    group.a = -6.0f;
    both(group);
    const auto start = [&](std::uint16_t index, const std::vector<float>& samples, std::uint8_t channels, bool looping,
                           float pitch, std::uint16_t into) {
        Command voice;
        voice.kind = Command::Kind::StartVoice;
        voice.index = index;
        // Numbered from 1, because a FinishedGeneration of 0 is read below as nothing having
        // finished in that slot.
        voice.generation = index + 1u;
        voice.source = index + 1u;
        voice.samples = samples.data();
        voice.frames = static_cast<std::uint32_t>(samples.size() / channels);
        voice.channels = channels;
        voice.loop = looping;
        voice.a = 0.8f;
        voice.b = 1.0f;
        voice.c = pitch;
        voice.group = into;
        both(voice);
    };
    start(0, shot, 1, false, 1.3f, engine::mixer::kOutput);
    start(1, loop, 2, true, 0.7f, 0);
    start(2, music, 2, true, 1.0f, 0);
    start(3, shot, 1, false, 0.2f, 0);
    std::vector<float> scratch(2 * 1024);
    // Uneven sizes, up to the 1024 frames scratch can hold, make voices end and wrap part-way
    // through a call. At pitch 1.3 the first shot lasts 1000 / 1.3, about 769 frames, so it ends
    // within the fourth step and its slot is free for the restart at i == 4.
    const int steps[] = {100, 256, 1, 700, 37, 256, 1024, 3, 512, 255, 257, 800};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (i == 4) {  // a fade-out part-way, and a new playing of a finished slot
            Command stop;
            stop.kind = Command::Kind::StopSource;
            // Source 3 is the music, started in slot 2, since start numbers sources as index + 1.
            stop.source = 3;
            both(stop);
            start(0, shot, 1, false, 2.0f, 0);
        }
        heard.Render(scratch.data(), steps[i]);
        skipped.Skip(steps[i]);
        for (int voice = 0; voice < 4; ++voice)
            EXPECT_EQ(skipped.FinishedGeneration(voice), heard.FinishedGeneration(voice)) << "voice " << voice << ", step " << i;
    }
    EXPECT_EQ(skipped.RenderedFrames(), heard.RenderedFrames());
    EXPECT_NE(heard.FinishedGeneration(0), 0u) << "the fast one-off has ended";
    EXPECT_EQ(heard.FinishedGeneration(1), 0u) << "the loop plays on";
    EXPECT_NE(heard.FinishedGeneration(2), 0u) << "the stopped music has faded out";
    // The steps add up to 4201 frames, while 1000 frames at pitch 0.2 last 5000. The remaining 799
    // fall within the 2000 compared below, so that comparison also covers this voice's end.
    EXPECT_EQ(heard.FinishedGeneration(3), 0u) << "the slow one-off still plays";
    std::vector<float> fromHeard(2 * 2000), fromSkipped(2 * 2000);
    heard.Render(fromHeard.data(), 2000);
    skipped.Render(fromSkipped.data(), 2000);
    // Guards the comparison after it, which two silent outputs would also pass. That one is exact,
    // without tolerance, so skipping must leave positions, gains and filter state with the very
    // values rendering gives.
    EXPECT_GT(Peak(fromHeard), 0.01f);
    EXPECT_EQ(fromSkipped, fromHeard) << "the output that starts pulling hears what was under way";
}
