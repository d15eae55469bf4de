#pragma once
// ScaleController: the balance scale the runner carries. Its two pans (Cubbies 0 and 1) weigh the
// items that land in them; the balance is the mass of pan 1 minus the mass of pan 0, and the tilt
// (`currentfloat`) eases toward balance x percentage over 0.2 s, from wherever it has got to. The
// tilt drives the animator's float "Balance"; a tilt of 42 or more either way, tested after every
// frame's updates, fails the level once. On the fail the animator freezes its pose and the `Fallings`
// drop off under physics. A success ends the test; passing the score line plays the end pose.
//
// The scale's handlers join the bus when its level has loaded and leave it with the level.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/scene/ZKBehaviour.h"

class Cubbie;

class ScaleController final : public Quorvel::Managers::Game::ZKBehaviour {
    ENGINE_OBJECT(ScaleController, Quorvel::Managers::Game::ZKBehaviour, "ScaleController")

public:
    static void Bind(engine::TypeBuilder<ScaleController>& type);

    // The tilt at which the level fails, either way, bound included.
    static constexpr float kFailTilt = 42.0f;
    // How long the tilt takes to reach a new balance, in seconds of game time.
    static constexpr float kTiltSeconds = 0.2f;

    // The pans (authored); elements 0 and 1 decide the balance.
    std::vector<engine::Ref<Cubbie>> Cubbies;
    // The last computed mass difference: pan 1 minus pan 0.
    float balance = 0.0f;
    // The tilt, tweened toward balance x percentage.
    float currentfloat = 0.0f;
    // The scale's animator (authored).
    engine::Ref<engine::Animator> Anim;
    // Set by Done: FixAnim no longer writes the tilt.
    bool done = false;
    // Set when the level succeeds or fails: ends the fail test, and the fail reaction runs once.
    bool finish = false;
    // Gain from mass difference to tilt, authored in 0..100: a file, a template override or the
    // inspector sets it through SetPercentage, which refuses anything else.
    float percentage = 0.0f;
    void SetPercentage(float value);
    // Parts that drop off the scale when the level fails (authored).
    std::vector<engine::Ref<engine::Rigidbody>> Fallings;

    // Registers Passed for PassedScore, Success for LevelSuccess and Finish for LevelFail, each
    // dropped at the level's end; told again, the scale still listens once.
    void OnSceneLoadComplete() override;
    // Recomputes the balance and starts the tilt tween (id "Lol") from the present tilt; the pans
    // call it. With fewer than two pans it logs an error naming the scale and changes nothing.
    void CalculateBalance();

    // Fires the animation trigger "End".
    void Passed(Quorvel::Managers::Events::EventArgs* args);
    void Success(Quorvel::Managers::Events::EventArgs* args);
    // The fail reaction: once only, freezes the animator and lets the Fallings drop.
    void Finish(Quorvel::Managers::Events::EventArgs* args);
    // Animation events of the scale's clips: FixAnim writes the tilt to "Balance" until Done is called.
    void FixAnim(float a);
    void Done();

    // Sets the tilt to 0 before the first frame.
    void Start() override;
    // Writes the tilt to the animator's "Balance" every physics step.
    void FixedUpdate() override;
    // The fail test, after every frame's updates.
    void LateUpdate() override;
};
