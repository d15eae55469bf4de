#pragma once
// AudioLibrary: the game's sounds, one AudioData each: first the effects in AudioID order, then
// the music.
//
//     { "type": "Quorvel.Managers.Audio.AudioLibrary", "fields": { "audioData": [
//         { "audioName": "Collect", "clip": { "asset": "sounds/Collect.wav" }, "volume": 0.8 },
//         { "audioName": "Music", "clip": { "asset": "sounds/Music.wav" }, "volume": 0.3, "isMusic": true } ] } }

#include <vector>

#include "engine/scene/DataAsset.h"
#include "quorvel/services/audio/AudioData.h"

namespace Quorvel::Managers::Audio {

class AudioLibrary : public engine::DataAsset {
    ENGINE_OBJECT(AudioLibrary, engine::DataAsset, "Quorvel.Managers.Audio.AudioLibrary")

public:
    static void Bind(engine::TypeBuilder<AudioLibrary>& type);

    std::vector<Audio::AudioData>& AudioData() { return audioData; }

    std::vector<Audio::AudioData> audioData;
};

} // namespace Quorvel::Managers::Audio
