#pragma once
// Animator: runs an AnimatorController on its scene object. Game code sets parameters by name and the
// controller's transitions pick the states; every frame, after the frame updates, the animator
// advances its states on scaled time (real time with `unscaledTime`, for menus that move while the
// game is paused), blends them and writes the pose to the objects its clips name, then calls the
// animation events the frame stepped over. A disabled animator holds its pose and its place.
//
//     Animator* animator = object->AddComponent<Animator>();
//     animator->controller = Resources::Load<AnimatorController>("anim/Runner.controller");
//     animator->SetBool("Run", true);
//     animator->Play("Open", 0, 0.0f);
//
// Names that the controller lacks, or a parameter used as the wrong type, log a warning once per
// animator and name and are otherwise ignored; getters then return false or 0.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorSystem;

class Animator final : public Component {
    ENGINE_OBJECT(Animator, Component, "Engine.Animator")

public:
    Animator();
    ~Animator() override;

    Ref<AnimatorController> controller;
    bool unscaledTime = false;  // advance on real time, unaffected by the time scale
    float speed = 1;            // multiplies every state's speed; 0 or less holds the states where they are

    // Parameters.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires, which clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // States. Play switches the layer to the state at once, from a normalised time (0: its start);
    // CrossFade fades into it over `duration` seconds.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void CrossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);
    // The state the layer plays or fades into; empty without a controller.
    std::string_view CurrentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentState(layer) == state; }
    bool IsInTransition(int layer = 0) const;
    // How far the current state has played: 1 per length of its clip, counting on through loops.
    float NormalizedTime(int layer = 0) const;
    // The share of the layer's pose the state has now, summed over its fading copies; 0 to 1.
    float StateWeight(std::string_view state, int layer = 0) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Advances by `seconds`, writes the pose and calls the events passed; the frame calls it with its
    // scaled or unscaled time. A disabled animator is not advanced by the frame.
    void Advance(float seconds);
    // Starts again from the controller's defaults and finds the animated objects anew: after a change
    // of `controller`, or of the objects below.
    void Rebind();
    // Every layer plays the state it is in (or fading into) again from its start, at once, and the pose
    // is written: parameters, the animated objects and their rest pose are kept. How long the states
    // had played no longer shows.
    void Restart();

    static void Bind(TypeBuilder<Animator>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Runtime;
    friend class AnimatorSystem;

    // The running state, made from the controller on first use; none without a controller.
    Runtime* Prepared() const;
    // Looks up a parameter for use as `type`, warning once when it cannot be.
    int Parameter(std::string_view name, ParameterType type) const;
    void Warn(std::string_view key, std::string_view text) const;
    // The layer of that index, warning once when there is none.
    bool HasLayer(int layer) const;

    // Registered operations, so authored callbacks and events can reach the animator by name.
    void PlayNamed(const std::string& state) { Play(state); }
    void SetTriggerNamed(const std::string& name) { SetTrigger(name); }
    void ResetTriggerNamed(const std::string& name) { ResetTrigger(name); }

    mutable std::unique_ptr<Runtime> runtime_;
    mutable std::vector<std::string> warned_;
    AnimatorSystem* system_ = nullptr;  // the system that lists the animator while it is enabled
    std::size_t systemSlot_ = 0;        // position in the system's list, plus one; 0: not listed
};

} // namespace engine
