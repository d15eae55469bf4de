#pragma once
// Plays an animator controller the way the game does: on an object with a child for every path
// its clips name, for a few frames of scaled time and one long step, with every parameter set in
// turn, so that transitions, blends, loops and events all run.

#include <string>

#include "FuzzSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fuzzing {

// The object at the '/'-separated path below `root`, made where it is missing.
inline void MakePath(engine::SceneObject& root, const std::string& path) {
    engine::Transform* at = &root.GetTransform();
    std::size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::Transform* next = nullptr;
        for (int i = 0; i < at->ChildCount(); ++i)
            if (at->GetChild(i).GetSceneObject().GetName() == name) next = &at->GetChild(i);
        if (!next) {
            engine::SceneObject* child = engine::SceneObject::Create(name);
            child->GetTransform().SetParent(at, false);
            next = &child->GetTransform();
        }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

inline void PlayController(const engine::AnimatorController& controller, std::string_view text) {
    const std::size_t before = LiveSceneObjects();
    engine::World& world = TheApp().GetWorld();
    world.SetActiveScene(world.CreateScene("Input"));
    engine::SceneObject* root = engine::SceneObject::Create("Animated");
    for (const engine::AnimatorLayer& layer : controller.layers)
        for (const engine::AnimatorState& state : layer.states)
            for (const engine::AnimatorMotion& motion : state.motions)
                if (const engine::AnimationClip* clip = motion.clip.Get())
                    for (const engine::AnimationTrack& track : clip->tracks) MakePath(*root, track.object);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->controller = const_cast<engine::AnimatorController*>(&controller);
    animator->Rebind();
    for (int frame = 0; frame < 4; ++frame) {
        animator->Advance(1.0f / 60.0f);
        for (const engine::AnimatorParameter& parameter : controller.parameters) {
            switch (parameter.type) {
            case engine::ParameterType::Bool: animator->SetBool(parameter.name, frame % 2 == 0); break;
            case engine::ParameterType::Int: animator->SetInteger(parameter.name, frame - 1); break;
            case engine::ParameterType::Float: animator->SetFloat(parameter.name, frame * 0.7f - 1.0f); break;
            case engine::ParameterType::Trigger: animator->SetTrigger(parameter.name); break;
            }
        }
    }
    animator->Advance(2.5f);
    PlayFrames(2);
    CheckWorldCleared(before, text);
}

} // namespace fuzzing
