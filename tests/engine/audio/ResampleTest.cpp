// Clips at other rates than the mixer's: what folds back when a rate is raised or lowered, how flat
// the band is that a listener hears, and loops that close.

#include <gtest/gtest.h>

#include <vector>

#include "ResampleMeasure.h"
#include "engine/audio/MixerCore.h"
#include "engine/audio/Resample.h"

namespace {

using namespace resample_measure;

constexpr int kRate = engine::mixer::kSampleRate;

// Full-scale tones from low in the band to just under the source's Nyquist frequency, at the rates
// sounds come in. Wherever a tone lies, what is not the tone stays 60 dB under full scale; up to
// 18 kHz (or 18/22.05 of a lower rate's Nyquist frequency) the tone keeps its level within 0.5 dB.
TEST(Resample, NothingFoldsBackAndTheBandStaysFlat) {
    const int rates[] = {8000, 22050, 44100, 96000};
    const double shares[] = {0.05, 0.4, 0.8, 0.9, 0.97};  // of the source's Nyquist frequency
    for (int rate : rates) {
        const double pass = std::min(rate, kRate) / 2.0 * 18000.0 / 22050.0;
        for (double share : shares) {
            const double hertz = share * rate / 2;
            SCOPED_TRACE(testing::Message() << hertz << " Hz at " << rate << " Hz");
            const engine::PcmData out = Resample(Tone(rate, hertz, std::size_t(rate / 10)), kRate);
            ASSERT_EQ(out.Frames(), std::size_t(kRate / 10));
            // Both ends ring where the tone starts and stops; the middle is measured.
            const ToneFit fit = FitTone(out, hertz, kRate / 100, out.Frames() - kRate / 100);
            EXPECT_LT(fit.residualDbfs, -60.0);
            if (hertz <= pass) EXPECT_NEAR(20 * std::log10(fit.amplitude), 0.0, 0.5);
        }
    }
}

// A loop played round and round is one unbroken tone, also where its end meets its start, whether or
// not its frames divide by the ratio of the rates.
TEST(Resample, ALoopClosesWithoutASeam) {
    const struct {
        std::size_t frames;
        int cycles;
    } loops[] = {{2205, 300}, {2200, 300}};
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.frames);
        engine::PcmData in = Tone(22050, loop.cycles * 22050.0 / double(loop.frames), loop.frames);
        in.loop = true;
        const engine::PcmData out = Resample(in, kRate);
        EXPECT_TRUE(out.loop);
        EXPECT_NEAR(double(out.Frames()) / kRate, double(loop.frames) / 22050, 1.0 / kRate);
        engine::PcmData twice = out;
        twice.samples.insert(twice.samples.end(), out.samples.begin(), out.samples.end());
        const double hertz = loop.cycles * double(kRate) / double(out.Frames());
        const ToneFit fit = FitTone(twice, hertz, 0, twice.Frames());
        EXPECT_LT(fit.residualDbfs, -60.0);
        EXPECT_NEAR(fit.amplitude, 1.0, 0.01);
    }
}

} // namespace
