/*
 * One call registers the three audio types first, then the mixer's parameter targets and the audio
 * files.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterType<AudioClip>();
    RegisterType<AudioMixer>();
    RegisterType<AudioSource>();
    RegisterMixerParameterTargets();
    RegisterAudioFiles();
}

} // namespace engine
