/*
 * Hands a sound to the audio manager after three lookups in turn, where an empty result at any
 * step ends the call silently.
 */
#include "game/gameplay/GameSound.h"

#include "engine/audio/AudioSystem.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/audio/AudioManager.h"

void PlayGameSound(AudioID sound) {
    if (!engine::AudioSystem::Find()) return;
    Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    if (!registry) return;
    if (Quorvel::Managers::AudioManager* audio = registry->AudioManager().Get()) audio->PlayAudio(sound);
}
