/*
 * Puts the engine's built-in component and asset types, and the hooks that go with them, into
 * place through one hand-kept list. It holds no state or guard of its own, so a second call runs
 * every line again and relies on each registration to accept a repeat.
 */
#include "engine/runtime/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/path/PathComponent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShadowDisc.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFiles.h"

namespace engine {

// Nothing is discovered automatically: a new engine type needs its header above and its own line
// here.
void RegisterEngineTypes() {
    RegisterType<Transform>();
    RegisterType<Texture>();
    RegisterType<Sprite>();
    RegisterType<Material>();
    RegisterType<Mesh>();
    RegisterType<Camera>();
    RegisterType<Light>();
    RegisterType<MeshFilter>();
    RegisterType<MeshRenderer>();
    RegisterType<ParticleSystem>();
    RegisterType<ShadowDisc>();
    RegisterType<Rigidbody>();
    RegisterType<BoxCollider>();
    RegisterType<SphereCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<MeshCollider>();
    RegisterType<CharacterController>();
    RegisterType<PathComponent>();
    // Only installs the ".png" loader; no image is read or decoded until Resources loads such a
    // path.
    RegisterTextureFiles();
    RegisterType<AudioClip>();
    RegisterType<AudioMixer>();
    RegisterType<AudioSource>();
    RegisterMixerParameterTargets();
    RegisterAudioFiles();
    RegisterType<Animator>();
    RegisterType<AnimationClip>();
    RegisterType<AnimatorController>();
    // Runs after the animation types above, so they are already registered when it starts.
    RegisterAnimationFiles();
}

} // namespace engine
