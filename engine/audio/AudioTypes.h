#pragma once
// The audio module's types that files name: clips (and their sound files), mixers, sources and the
// mixer parameters that animations and settings can target.

namespace engine {

void RegisterAudioTypes();

} // namespace engine
