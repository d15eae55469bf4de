// synth <folder>: writes the game's sounds (Collect.wav, Put.wav, Throw.wav, Win.wav, Fail.wav,
// Warning.wav, Music.wav) into the folder, making it if needed, and prints each file's length, peak
// and loudness (RMS over the part that sounds).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Synth.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: synth <folder>\n  Writes Collect.wav, Put.wav, Throw.wav, Win.wav, Fail.wav, Warning.wav and Music.wav into <folder>.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "synth: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const synth::Sound& sound : synth::All()) {
        const std::vector<std::uint8_t> bytes = engine::EncodeWav16(sound.pcm);
        const std::filesystem::path file = folder / sound.file;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "synth: cannot write %s\n", file.c_str());
            return 1;
        }
        float peak = 0;
        for (float s : sound.pcm.samples) peak = std::max(peak, std::abs(s));
        // Loudness over the samples within 40 dB of the peak, so a tail of silence does not dilute it.
        double energy = 0;
        std::size_t counted = 0;
        for (float s : sound.pcm.samples)
            if (std::abs(s) > peak * 0.01f) energy += double(s) * s, ++counted;
        const double rms = counted ? std::sqrt(energy / double(counted)) : 0.0;
        std::printf("%s: %.2f s at %d Hz, peak %.2f dBFS, RMS %.1f dBFS\n", file.c_str(),
                    double(sound.pcm.Frames()) / sound.pcm.sampleRate, sound.pcm.sampleRate, 20.0 * std::log10(peak),
                    20.0 * std::log10(rms));
    }
    return 0;
}
