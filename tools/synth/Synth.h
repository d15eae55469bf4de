#pragma once
// The game's own sounds, made from oscillators, noise and filters rather than recorded: the effects
// (a bright two-note chime for a catch, a soft wooden knock for an item set down, an airy whoosh for
// a throw, a rising bell jingle for a win, a falling sting for a fail, a short double tick while the
// scale is near tipping) and a calm pentatonic loop of 16 bars at 100 beats a minute.
//
// Every sound is deterministic (a fixed seed), fades in from and out to silence, and peaks at
// -1.5 dBFS. The music is rendered round a circle of exactly its loop's length, so the notes that
// ring past the end carry on at the start and the loop has no seam; its file marks it as a loop.

#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace synth {

struct Sound {
    std::string file;  // "Collect.wav"
    engine::PcmData pcm;
};

engine::PcmData Collect();
engine::PcmData Put();
engine::PcmData Throw();
engine::PcmData Win();
engine::PcmData Fail();
engine::PcmData Warning();
engine::PcmData Music();

// All of them, named as the game's assets are.
std::vector<Sound> All();

} // namespace synth
