#pragma once
// WAV files: the RIFF container with 16-bit integer or 32-bit float PCM, mono or stereo, read into
// interleaved floats in -1..1 and written back as 16-bit PCM. Reading checks every size against the
// bytes it was given, so a cut or forged file is refused, never read past its end. A sound made to
// loop says so as samplers mark loops: a "smpl" chunk whose first loop spans every frame.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// What makes a WAV unreadable, in words a file's author can act on ("not a WAV file", ...).
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Interleaved samples: frame f, channel c at samples[f * channels + c].
struct PcmData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    bool loop = false;  // played round and round: its last frame runs into its first

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// The largest sample data a file may hold: ten minutes of stereo at 48 kHz in 32-bit float.
inline constexpr std::size_t kMaxWavDataBytes = std::size_t(10) * 60 * 48000 * 2 * 4;
// The longest sound a file may hold, whatever its rate: a clip is resampled to 48 kHz on load, so a
// bound in bytes alone would let a file at 1 kHz grow 48 times over.
inline constexpr int kMaxWavSeconds = 10 * 60;

// Decodes a whole file; throws WavError saying what is wrong.
PcmData DecodeWav(std::span<const std::uint8_t> bytes);
// 16-bit PCM, each sample rounded to the nearest step (full scale clamps to the largest). Throws WavError for a
// channel count other than 1 or 2 or a rate that is not positive.
std::vector<std::uint8_t> EncodeWav16(const PcmData& pcm);

} // namespace engine
