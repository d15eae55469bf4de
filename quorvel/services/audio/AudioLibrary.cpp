/*
 * Binds the sound list under the field name that authored libraries use.
 */
#include "quorvel/services/audio/AudioLibrary.h"

namespace Quorvel::Managers::Audio {

void AudioLibrary::Bind(engine::TypeBuilder<AudioLibrary>& type) { type.Field("audioData", &AudioLibrary::audioData); }

} // namespace Quorvel::Managers::Audio
