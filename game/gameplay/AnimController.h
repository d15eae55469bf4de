#pragma once
// AnimController: the runner's run, idle and fail animations follow the level: running from the
// level's start, idle on a win, and slumped 0.7 s after a fail. Its handlers go with the level.

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/scene/ZKBehaviour.h"

class AnimController : public Quorvel::Managers::Game::ZKBehaviour {
    ENGINE_OBJECT(AnimController, Quorvel::Managers::Game::ZKBehaviour, "AnimController")
public:
    static void Bind(engine::TypeBuilder<AnimController>& type);

    // The character's animation controller, found on the same scene object.
    engine::Ref<engine::Animator> Anim;

    void OnSceneLoadComplete() override;
    void StartPlay(Quorvel::Managers::Events::EventArgs* args);
    void Stop(Quorvel::Managers::Events::EventArgs* args);
    void Fail(Quorvel::Managers::Events::EventArgs* args);
    void InvokeFAil();

private:
    engine::Animator& Animator() const;
};
