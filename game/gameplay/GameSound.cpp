/*
 * Both overloads ask RunningAudio for the audio manager and return quietly when there is none. The
 * id overload hands the sound to the manager, while the name overload searches the library itself
 * and plays the entry directly.
 */
#include "game/gameplay/GameSound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/audio/AudioManager.h"

namespace {

Quorvel::Managers::AudioManager* RunningAudio() {
    if (!engine::AudioSystem::Find()) return nullptr;
    Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    return registry ? registry->AudioManager().Get() : nullptr;
}

} // namespace

void PlayGameSound(AudioID sound) {
    if (Quorvel::Managers::AudioManager* audio = RunningAudio()) audio->PlayAudio(sound);
}

void PlayGameSound(std::string_view name) {
    Quorvel::Managers::AudioManager* audio = RunningAudio();
    if (!audio || !audio->audioLibrary) return;
    // The first entry that matches, is not music and has a source wins. A matching entry without a
    // source counts as unknown and ends in the warning.
    for (Quorvel::Managers::Audio::AudioData& entry : audio->audioLibrary->AudioData())
        if (entry.AudioName() == name && !entry.IsMusic() && entry.Source()) {
            entry.PlaySound();
            return;
        }
    // Static, so each name is warned about once per process, not once per level.
    static std::vector<std::string> warned;
    if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
    warned.emplace_back(name);
    engine::Log::Warning("The audio library has no effect named \"" + std::string(name) + "\"; it is not played");
}
