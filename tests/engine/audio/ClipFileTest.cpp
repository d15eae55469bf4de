/*
 * Checks the way from WAV bytes to a playable clip. Bytes are built in memory, by the engine's own
 * encoder or field by field in WavBytes, and decoded straight to samples, or they are written into
 * a temporary asset folder and loaded by path through Resources. The decoder tests cover exact
 * round trips, loops, float samples and the reason given for each refused file. The clip tests
 * cover resampling to the mixer's rate, and the fixture's tests cover naming, caching and load
 * errors.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"

using namespace audio_support;
using engine::PcmData;

namespace {

// A WAV header and data chunk with the given format fields, as a file from elsewhere would carry.
std::vector<std::uint8_t> WavBytes(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                   const std::vector<std::uint8_t>& data, std::uint32_t statedDataSize = ~0u) {
    // The format fields are written as given, with no check, so a caller can describe a file that
    // must be refused. A statedDataSize of ~0u stands for the real size; another value makes the
    // data chunk claim that size instead.
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first, as WAV does: 48000 is 0xBB80 and goes out as 80 BB 00 00.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    };
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    tag("RIFF");
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("LIST");  // a chunk readers must step over
    // The stated size leaves out the padding byte. A reader that moved on by 3 instead of 4 would
    // look for the next chunk one byte too early.
    put(3, 4);
    out.insert(out.end(), {1, 2, 3, 0});  // odd size, padded
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 48000 Hz gives 192000 and 4.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    tag("data");
    put(statedDataSize == ~0u ? static_cast<std::uint32_t>(data.size()) : statedDataSize, 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Copies the floats' memory as it is, which matches the file format on a little-endian machine.
std::vector<std::uint8_t> FloatData(const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 4);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

TEST(WavFile, SixteenBitStereoRoundTripsExactly) {
    PcmData pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 2;
    // Each value is a whole number of 1/32768 steps, the two ends of the 16-bit range included, so
    // nothing is rounded and the samples can be compared for equality.
    for (int i = -8; i < 8; ++i) pcm.samples.push_back(float(i * 4096) / 32768.0f);
    pcm.samples.push_back(-1.0f);
    pcm.samples.push_back(32767.0f / 32768.0f);
    const PcmData back = engine::DecodeWav(engine::EncodeWav16(pcm));
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_FALSE(back.loop);

    // A loop goes with its samples as a sampler's loop round every frame; one round part of the sound
    // is not the sound's own.
    pcm.loop = true;
    std::vector<std::uint8_t> looped = engine::EncodeWav16(pcm);
    const PcmData loop = engine::DecodeWav(looped);
    EXPECT_TRUE(loop.loop);
    EXPECT_EQ(loop.samples, pcm.samples);
    // The 18 samples are 9 stereo frames, so a loop ending at frame 3 covers only part of the
    // sound and must not be reported as its loop.
    looped[looped.size() - 12] = 3;  // the loop's last frame
    EXPECT_FALSE(engine::DecodeWav(looped).loop);
}

TEST(WavFile, FloatFilesReadWithOddChunksSteppedOver) {
    // Format 3 is floating point. Of the four samples 2.0 is cut to 1.0 and the NaN becomes
    // silence, so neither can reach the mixer.
    const PcmData pcm = engine::DecodeWav(WavBytes(3, 1, 48000, 32, FloatData({0.5f, -0.25f, 2.0f, std::nanf("")})));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.samples, (std::vector<float>{0.5f, -0.25f, 1.0f, 0.0f}));
}

TEST(WavFile, UnreadableFilesSayWhy) {
    const std::vector<std::uint8_t> four(4, 0);
    struct Case {
        std::vector<std::uint8_t> bytes;
        // A part of the expected message, enough to tell which check refused the file.
        const char* reason;
    };
    // Each row is sound except for one thing, so only one check can refuse it. Six bytes are one
    // whole frame for 3 channels of 16 bits, but one and a half frames for stereo.
    std::vector<Case> cases = {
        {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {WavBytes(1, 1, 48000, 8, four), "8-bit PCM is not supported"},
        {WavBytes(1, 1, 48000, 24, std::vector<std::uint8_t>(6, 0)), "24-bit PCM is not supported"},
        {WavBytes(1, 3, 48000, 16, std::vector<std::uint8_t>(6, 0)), "3 channels are not supported"},
        {WavBytes(2, 1, 48000, 16, four), "sample format 2 is not supported"},
        {WavBytes(1, 1, 0, 16, four), "sample rate 0 Hz"},
        {WavBytes(1, 2, 48000, 16, std::vector<std::uint8_t>(6, 0)), "not hold a whole number of frames"},
        {WavBytes(1, 1, 48000, 16, four, 4000), "runs past the end of the file"},
        // 1.2 MB at 1 kHz: ten minutes and a second, 115 MB once at the mixer's rate.
        {WavBytes(1, 1, 1000, 16, std::vector<std::uint8_t>(2 * 601000, 0)), "it lasts 601 s; a sound lasts at most 600 s"},
    };
    std::vector<std::uint8_t> noData = WavBytes(1, 1, 48000, 16, {});
    // Cuts off the data chunk's tag and size, 8 bytes, so the file ends after its format chunk.
    noData.resize(noData.size() - 8);
    cases.push_back({noData, "no data chunk"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            engine::DecodeWav(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const engine::WavError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

// Comparing sample by sample with the ideal sine catches a wrong pitch, a shift in time and a
// wrong level alike.
TEST(AudioClip, ResamplingKeepsPitchLengthAndLevel) {
    for (int rate : {22050, 44100, 96000}) {
        SCOPED_TRACE(rate);
        const engine::AudioClip clip(Sine(1000.0f, 0.5f, 0.5f, rate));
        EXPECT_NEAR(clip.Length(), 0.5f, 1e-4f);
        const auto& samples = clip.Data()->samples;
        float worst = 0;
        // A band-limited sine that starts and stops at once rings for a millisecond or two at either end.
        const std::size_t ends = kRate / 500;
        // Adding to f rather than subtracting from the size keeps the unsigned count from wrapping
        // on a short clip.
        for (std::size_t f = ends; f + ends < samples.size(); ++f)
            worst = std::max(worst, std::abs(samples[f] - 0.5f * std::sin(2.0f * kPi * 1000.0f * float(f) / kRate)));
        EXPECT_LT(worst, 0.01f);
    }
}

// Gives each test an empty asset folder of its own and puts the previous asset root back
// afterwards.
class ClipFiles : public testing::Test {
protected:
    ClipFiles() {
        static std::atomic<int> counter{0};
        // The process id keeps test runs side by side apart, and the counter does the same for
        // fixtures within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("clip-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        previous = engine::AssetRoot();
        engine::SetAssetRoot(folder.string());
    }
    ~ClipFiles() override {
        engine::SetAssetRoot(previous);
        // With an error code remove_all does not throw on a file it cannot delete, which inside a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // Built from a range, the string keeps the zero bytes that WAV data is full of.
        engine::WriteAssetText(path, std::string(bytes.begin(), bytes.end()));
    }
    std::string LoadError(const std::string& path) {
        try {
            engine::Resources::Load<engine::AudioClip>(path);
        } catch (const engine::LoadError& error) {
            return error.what();
        }
        // Returned when nothing was thrown, so a load that should have failed shows up as a plain
        // text mismatch.
        return "loaded";
    }

    // Declared first, so it exists before the constructor's body runs and outlives the clean-up in
    // the destructor's.
    engine::App app;
    std::filesystem::path folder;
    std::string previous;
};

TEST_F(ClipFiles, WavFilesLoadAsClipsAtTheMixerRate) {
    // 0.25 s at 24000 Hz are 6000 frames, which become 12000 at the mixer's 48000 Hz.
    Write("Sounds/Beep.wav", engine::EncodeWav16(Sine(440.0f, 0.5f, 0.25f, 24000)));
    engine::AudioClip* clip = engine::Resources::Load<engine::AudioClip>("Sounds/Beep.wav");
    EXPECT_EQ(clip->GetName(), "Beep");
    EXPECT_EQ(clip->Frequency(), 48000);
    EXPECT_EQ(clip->Samples(), 12000u);
    // A second load of the same path must give the same clip, not decode the file again into
    // another.
    EXPECT_EQ(engine::Resources::Load<engine::AudioClip>("Sounds/Beep.wav"), clip);
}

TEST_F(ClipFiles, AFileThatCannotBeReadNamesItselfAndTheReason) {
    // Twelve bytes, as long as a RIFF/WAVE header, so the content is at fault and not the length.
    Write("Sounds/Text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    // Twelve bytes are one whole frame of six 16-bit channels, which leaves the channel count as
    // the only reason to refuse.
    Write("Sounds/Wide.wav", WavBytes(1, 6, 48000, 16, std::vector<std::uint8_t>(12, 0)));
    EXPECT_EQ(LoadError("Sounds/Missing.wav"), "Sounds/Missing.wav: cannot read the file (missing or not readable)");
    EXPECT_EQ(LoadError("Sounds/Text.wav"), "Sounds/Text.wav: not a WAV file (no RIFF/WAVE header)");
    EXPECT_EQ(LoadError("Sounds/Wide.wav"), "Sounds/Wide.wav: 6 channels are not supported (mono or stereo)");
}

} // namespace
