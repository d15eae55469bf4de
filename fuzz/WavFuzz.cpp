// WAV files: what decodes becomes a clip that plays through the mixer (once at its own pitch and
// looping at another), whose output stays finite and below full scale; saved as 16-bit PCM it
// decodes again to the same frames and saves the same bytes.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerCore.h"
#include "engine/audio/WavFile.h"

namespace {

void Play(const engine::AudioClip& clip, std::string_view text) {
    const engine::ClipSamples& data = *clip.Data();
    if (data.frames == 0) return;
    engine::MixerCore core;
    for (std::uint16_t voice = 0; voice < 2; ++voice) {
        engine::mixer::Command start;
        start.kind = engine::mixer::Command::Kind::StartVoice;
        start.index = voice;
        start.generation = 1;
        start.loop = voice == 1;
        start.channels = static_cast<std::uint8_t>(data.channels);
        start.frames = data.frames;
        start.samples = data.samples.data();
        start.a = 1.0f;
        start.b = 1.0f;
        start.c = voice == 0 ? 1.0f : 1.7f;
        core.Send(start);
    }
    std::vector<float> out(std::size_t(engine::mixer::kBlockFrames) * engine::mixer::kChannels);
    for (int block = 0; block < 6; ++block) {
        core.Render(out.data(), engine::mixer::kBlockFrames);
        for (float sample : out)
            if (!std::isfinite(sample) || std::fabs(sample) > 1.0f)
                fuzzing::Fail("the mixer's output left the range -1..1", text, std::to_string(sample));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PcmData pcm;
    try {
        pcm = engine::DecodeWav({data, size});
    } catch (const engine::WavError&) {
        return 0;
    }
    Play(engine::AudioClip(pcm), text);

    const std::vector<std::uint8_t> once = engine::EncodeWav16(pcm);
    const std::string saved(once.begin(), once.end());
    engine::PcmData again;
    try {
        again = engine::DecodeWav(once);
    } catch (const engine::WavError& error) {
        fuzzing::Fail("what was saved does not load again", saved, error.what());
    }
    if (again.sampleRate != pcm.sampleRate || again.channels != pcm.channels || again.Frames() != pcm.Frames())
        fuzzing::Fail("what was saved loads as another clip", saved, "");
    if (engine::EncodeWav16(again) != once) fuzzing::Fail("what was saved loads as other samples", saved, "");
    return 0;
}
