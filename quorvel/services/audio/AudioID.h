#pragma once
// The game's sound effects. A value doubles as the index of its entry in the audio library, so the
// library lists them in this order; music entries follow them and have no value here.

#include <cstdint>
#include <string>

enum class AudioID : std::int32_t {
    Collect = 0,
    Put = 1,
    Throw = 2,
};

namespace Quorvel::Managers::Audio {

// How many values there are; every value from 0 below this is one.
inline constexpr std::int32_t kAudioIdCount = 3;

// Makes the names known to authored files; idempotent.
void RegisterAudioIDNames();

} // namespace Quorvel::Managers::Audio
