#pragma once
// Sound effects of gameplay objects, played through the game's audio service when the game runs one:
// the registry found in the loaded scenes, its audio manager, and the app's sound already started.
// Where any of them is missing (the scale demo, tests of the scale on its own) nothing plays, and
// nothing is made by asking.

#include "quorvel/services/audio/AudioID.h"

void PlayGameSound(AudioID sound);
