/*
 * Turns the bytes of a WAV file into float samples and back. Decoding walks the chunks once,
 * noting the format, where the data lies and any sampler loop, and converts the samples only after
 * the sizes and the length have been checked. The format must come before the data; the sampler
 * chunk may stand on either side. Encoding writes a fixed header, 16-bit samples and, for a loop,
 * a sampler chunk laid out so that decoding finds the loop again. Both directions share the
 * byte-order helpers and sampler offsets, keep no state between calls and report failure by
 * throwing WavError.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The "smpl" chunk: nine 32-bit fields, the eighth the number of loops, then 24 bytes a loop (an id, a
// type, the first and last frame, a fraction and a play count; 0 plays for ever).
constexpr std::size_t kSamplerLoopCount = 28;
constexpr std::size_t kSamplerLoops = 36;
constexpr std::size_t kSamplerLoop = 24;

// Builds the value from single bytes, so it neither depends on the processor's byte order nor
// needs `p` aligned: 34 12 reads as 0x1234. The caller makes sure the bytes are there.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Lowest byte first, mirroring U32: 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// `tag` must hold at least four characters; its terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// `chunk` points just past the eight-byte chunk header, and the caller has checked that `size`
// bytes follow. What returns is 16-bit PCM or 32-bit float, mono or stereo, so the decoder needs
// no further cases.
Format ReadFormat(const std::uint8_t* chunk, std::uint32_t size) {
    if (size < 16) throw WavError("its format chunk is too short");
    Format format;
    format.code = U16(chunk);
    format.channels = U16(chunk + 2);
    // Capped before the cast, as a rate above the int range could turn negative; the cap is still
    // far over the limit tested below, so such a file is refused.
    format.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(chunk + 4), 1u << 30));
    format.blockAlign = U16(chunk + 12);
    format.bits = U16(chunk + 14);
    // From here on an extensible file is judged by the format it wraps, so the tests below see its
    // plain code. Its sub-format GUID fills bytes 24 to 39, hence the 40.
    if (format.code == kFormatExtensible) {
        if (size < 40) throw WavError("its extensible format chunk is too short");
        // The sub-format GUID starts with the plain format code.
        format.code = U16(chunk + 24);
    }
    if (format.code != kFormatPcm && format.code != kFormatFloat)
        throw WavError("sample format " + std::to_string(format.code) + " is not supported (16-bit PCM or 32-bit float)");
    if (format.code == kFormatPcm && format.bits != 16)
        throw WavError(std::to_string(format.bits) + "-bit PCM is not supported (16-bit PCM or 32-bit float)");
    if (format.code == kFormatFloat && format.bits != 32)
        throw WavError(std::to_string(format.bits) + "-bit float is not supported (16-bit PCM or 32-bit float)");
    if (format.channels != 1 && format.channels != 2)
        throw WavError(std::to_string(format.channels) + " channels are not supported (mono or stereo)");
    if (format.sampleRate < 1000 || format.sampleRate > 384000)
        throw WavError("sample rate " + std::to_string(format.sampleRate) + " Hz is outside 1000..384000");
    // Stereo 16-bit gives 2 * 16 / 8 = 4. This also rules out a block size of zero, by which
    // DecodeWav would divide.
    if (format.blockAlign != format.channels * format.bits / 8)
        throw WavError("its block size " + std::to_string(format.blockAlign) + " does not match its channels and bits");
    return format;
}

} // namespace

PcmData DecodeWav(std::span<const std::uint8_t> bytes) {
    // The length is tested first, so the comparisons that follow read only bytes that exist.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw WavError("not a WAV file (no RIFF/WAVE header)");
    // The RIFF size is often wrong in files from the wild; the chunks are bounded by the bytes we have.
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    Format format;
    bool haveFormat = false;
    // The first and last frame of the first loop of a "smpl" chunk, before or after the data.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> loop;
    std::size_t at = 12;
    // A chunk header takes eight bytes, so fewer at the end are ignored. The condition also keeps
    // `left` below from wrapping under zero.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::uint32_t size = U32(header + 4);
        const std::size_t left = bytes.size() - at - 8;
        // A format chunk after the data is ignored, so the samples are read with the format that
        // preceded them. Of several before the data, the last one counts.
        if (std::memcmp(header, "fmt ", 4) == 0 && !data) {
            if (size > left) throw WavError("its format chunk runs past the end of the file");
            format = ReadFormat(header + 8, size);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !data) {
            if (!haveFormat) throw WavError("it has no format chunk before its data");
            if (size > left) throw WavError("its data chunk runs past the end of the file (cut short?)");
            data = header + 8;
            dataSize = size;
        } else if (std::memcmp(header, "smpl", 4) == 0 && size <= left && size >= kSamplerLoops + kSamplerLoop &&
                   U32(header + 8 + kSamplerLoopCount) > 0) {
            // The loop's first and last frame are its third and fourth fields, 8 and 12 bytes in;
            // the size test above makes sure that a whole loop entry is there. A later sampler
            // chunk replaces what an earlier one gave.
            loop.emplace(U32(header + 8 + kSamplerLoops + 8), U32(header + 8 + kSamplerLoops + 12));
        }
        // A cut chunk that did not throw above just ends the walk, so a damaged trailer does not
        // cost a file whose data is whole.
        if (size > left) break;
        at += 8 + std::size_t(size) + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) throw WavError("it has no format chunk before its data");
    if (!data) throw WavError("it has no data chunk");
    if (dataSize > kMaxWavDataBytes) throw WavError("its data is larger than ten minutes of 48 kHz stereo");
    if (dataSize % static_cast<std::uint32_t>(format.blockAlign) != 0)
        throw WavError("its data does not hold a whole number of frames");
    const std::uint64_t frames = dataSize / static_cast<std::uint32_t>(format.blockAlign);
    // Mono 16-bit at 1000 Hz reaches this limit at 600,000 frames, only 1.2 million bytes, which
    // the byte limit alone would let pass. Exactly 600 seconds is still accepted.
    if (frames > std::uint64_t(kMaxWavSeconds) * std::uint64_t(format.sampleRate))
        throw WavError("it lasts " + std::to_string(frames / std::uint64_t(format.sampleRate)) +
                       " s; a sound lasts at most " + std::to_string(kMaxWavSeconds) + " s");

    PcmData pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    // A loop over part of the sound is a sampler's business; only one round all of it makes a loop here.
    pcm.loop = loop && frames > 0 && loop->first == 0 && loop->second == frames - 1;
    // Counts single samples, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames.
    const std::size_t count = dataSize / static_cast<std::uint32_t>(format.bits / 8);
    pcm.samples.resize(count);
    if (format.code == kFormatPcm) {
        // The cast to a signed type restores the sign: 0x8000 becomes -32768 and so -1.0, while
        // 0x7FFF ends just below 1.0.
        for (std::size_t i = 0; i < count; ++i)
            pcm.samples[i] = static_cast<float>(static_cast<std::int16_t>(U16(data + 2 * i))) / 32768.0f;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // The bits are put together in file order and then copied into the float, which avoids
            // an unaligned read and a cast between pointer types.
            const std::uint32_t bits = U32(data + 4 * i);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            // A not-a-number or infinite sample would poison every filter it passes through.
            pcm.samples[i] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
        }
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeWav16(const PcmData& pcm) {
    if (pcm.channels != 1 && pcm.channels != 2) throw WavError("only mono or stereo can be written");
    if (pcm.sampleRate <= 0) throw WavError("the sample rate must be positive");
    const std::size_t dataBytes = pcm.Frames() * static_cast<std::size_t>(pcm.channels) * 2;
    // The same limit as reading has; it also keeps the sizes written below well inside 32 bits.
    if (dataBytes > kMaxWavDataBytes) throw WavError("too much sample data for one file");
    const bool loop = pcm.loop && pcm.Frames() > 0;
    // 8 bytes of chunk header, 36 of fields and 24 for the one loop: 68.
    const std::size_t samplerBytes = loop ? 8 + kSamplerLoops + kSamplerLoop : 0;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + samplerBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so the 44 header bytes count as 36
    // here.
    Put32(out, static_cast<std::uint32_t>(36 + dataBytes + samplerBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<std::uint16_t>(pcm.channels));
    Put32(out, static_cast<std::uint32_t>(pcm.sampleRate));
    Put32(out, static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * 2));
    Put16(out, static_cast<std::uint16_t>(pcm.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(dataBytes));
    // Frames() rounds down, so samples left over from an incomplete last frame are not written, in
    // step with `dataBytes`.
    for (std::size_t i = 0; i < pcm.Frames() * static_cast<std::size_t>(pcm.channels); ++i) {
        // The same scale as reading, so a file read and written again keeps every sample.
        const long step = std::clamp(std::lround(pcm.samples[i] * 32768.0f), -32768L, 32767L);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(step)));
    }
    if (loop) {
        // Sixteen-bit samples make an even data chunk, so the sampler chunk needs no pad before it.
        PutTag(out, "smpl");
        Put32(out, static_cast<std::uint32_t>(kSamplerLoops + kSamplerLoop));
        // Field 7 lies at byte 28, where kSamplerLoopCount looks for it. The frame period loses
        // its fraction: 48000 Hz gives 20833.
        for (int field = 0; field < 9; ++field)
            Put32(out, field == 2   ? static_cast<std::uint32_t>(1e9 / pcm.sampleRate)  // nanoseconds a frame
                       : field == 7 ? 1u                                              // one loop
                                    : 0u);
        // Frames 0 to Frames() - 1 are the very pair DecodeWav asks for; 48,000 frames give 0 and
        // 47,999. `loop` is false for an empty sound, so the subtraction cannot wrap.
        const std::uint32_t fields[6] = {0, 0, 0, static_cast<std::uint32_t>(pcm.Frames() - 1), 0, 0};
        for (std::uint32_t field : fields) Put32(out, field);
    }
    return out;
}

} // namespace engine
