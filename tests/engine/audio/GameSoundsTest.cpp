// The game's own sounds, as shipped under assets/sounds (made by tools/synth), heard as numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/WavFile.h"
#include "engine/scene/AssetFiles.h"

using namespace audio_support;

namespace {

// Decodes the shipped WAV files and checks them by measurement: the effects for peak, length and
// quiet ends, the music for its duration, peak and loop point. Both tests fetch their sounds
// through one helper that reads and decodes the file at each call, so they share no samples.
engine::PcmData Shipped(const std::string& name) { return engine::DecodeWav(engine::ReadAssetBytes("sounds/" + name + ".wav")); }

const float kMinus1Dbfs = std::pow(10.0f, -1.0f / 20.0f);

TEST(GameSounds, EffectsPeakBelowMinus1DbfsAndRiseFromAndFallToSilence) {
    for (const char* name : {"Collect", "Put", "Throw"}) {
        SCOPED_TRACE(name);
        const engine::PcmData pcm = Shipped(name);
        ASSERT_EQ(pcm.channels, 1);
        const std::vector<float>& x = pcm.samples;
        const float peak = Peak(x);
        EXPECT_LE(peak, kMinus1Dbfs);
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(pcm.Frames(), std::size_t(pcm.sampleRate));  // short
        // No click: within a millisecond of either end the level stays under a ramp from silence.
        const std::size_t ramp = std::size_t(pcm.sampleRate / 1000);
        // Walks inwards from both ends at once under a line rising from 0 to the peak: at 48000 Hz
        // the ramp is 48 frames, so frame 12 may reach a quarter of the peak plus 0.001.
        for (std::size_t i = 0; i < ramp; ++i) {
            const float limit = peak * float(i) / float(ramp) + 1e-3f;
            ASSERT_LE(std::abs(x[i]), limit) << "frame " << i;
            ASSERT_LE(std::abs(x[x.size() - 1 - i]), limit) << "frame " << x.size() - 1 - i;
        }
    }
}

TEST(GameSounds, MusicIsSixteenBarsAt100BeatsAMinuteAndLoopsWithoutASeam) {
    const engine::PcmData music = Shipped("Music");
    // 16 bars of 4 beats at 0.6 s a beat make 38.4 s.
    EXPECT_NEAR(double(music.Frames()) / music.sampleRate, 16 * 4 * 0.6, 1e-3);
    EXPECT_LE(Peak(music.samples), kMinus1Dbfs);
    EXPECT_LE(std::abs(music.samples.back() - music.samples.front()), LargestStep(music.samples));
    EXPECT_TRUE(music.loop) << "the file does not say it loops, so it is resampled with an end and a start";
}

} // namespace
