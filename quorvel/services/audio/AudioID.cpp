/*
 * Registers the AudioID names for authored files; the function-local static makes repeated calls
 * register them only once.
 */
#include "quorvel/services/audio/AudioID.h"

#include "engine/core/Fields.h"

namespace Quorvel::Managers::Audio {

void RegisterAudioIDNames() {
    static const bool registered =
        (engine::RegisterEnum<AudioID>({{"Collect", AudioID::Collect}, {"Put", AudioID::Put}, {"Throw", AudioID::Throw}}),
         true);
    (void)registered;
}

} // namespace Quorvel::Managers::Audio
