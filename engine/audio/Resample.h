#pragma once
// Sample-rate conversion, for sounds recorded at another rate than the mixer's. A low-pass of a
// Kaiser-windowed sinc, run as a polyphase filter, stands between the two rates: it passes
// everything up to 18/22.05 of the lower rate's Nyquist frequency (18 kHz of a 44.1 kHz file's
// 22.05 kHz) within a thousandth of a decibel, and what would fold back into the band (the images a
// lower rate leaves when it is raised, the aliases of a higher one) lies 80 dB down or more.
//
// A sound that ends the frame before it starts again (PcmData::loop) is filtered round its seam, as
// the circle it is played as; any other starts and ends in silence.

#include "engine/audio/WavFile.h"

namespace engine {

// `pcm` at `rate` frames per second, its length in seconds kept (a loop to the nearest frame, so that
// it still closes). Throws std::invalid_argument for a rate that is not positive.
PcmData Resample(const PcmData& pcm, int rate);

} // namespace engine
