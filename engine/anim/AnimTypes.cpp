/*
 * Registers the three animation types first, then calls RegisterAnimationFiles for their files.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"

namespace engine {

void RegisterAnimTypes() {
    RegisterType<Animator>();
    RegisterType<AnimationClip>();
    RegisterType<AnimatorController>();
    RegisterAnimationFiles();
}

} // namespace engine
