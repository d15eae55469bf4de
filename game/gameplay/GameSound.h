#pragma once
// Sound effects of gameplay objects, played through the game's audio service when the game runs one:
// the registry found in the loaded scenes, its audio manager, and the app's sound already started.
// Where any of them is missing (the scale demo, tests of the scale on its own) nothing plays, and
// nothing is made by asking.
//
// The library's effects with an AudioID play by that id; the game's own effects that follow the
// music in the library (a win's jingle, a fail's sting, the tilt's warning) play by their name.

#include <string_view>

#include "quorvel/services/audio/AudioID.h"

void PlayGameSound(AudioID sound);
// Plays the library entry named `name` once; an unknown name is logged as a warning, once per name.
void PlayGameSound(std::string_view name);
