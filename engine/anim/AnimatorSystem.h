#pragma once
// AnimatorSystem: the app's enabled animators, advanced once per frame after the frame updates,
// routines and tweens and before the late updates, so a late update sees this frame's pose.
// Animators join while they are active and enabled; game code rarely touches the system directly.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/runtime/App.h"

namespace engine {

class Animator;

class AnimatorSystem final : public AppSubsystem {
public:
    explicit AnimatorSystem(App& app);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The running app's system, made on first use; throws std::logic_error when no app runs.
    static AnimatorSystem& Current();

    // Advances every listed animator, by `unscaledDeltaTime` those that run on real time.
    void Update(float deltaTime, float unscaledDeltaTime);
    std::size_t Count() const { return count_; }

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);

    App& app_;
    ScopedConnection hook_;
    std::vector<Animator*> animators_;  // removed ones are none until the walk is over
    std::size_t count_ = 0;
    bool walking_ = false;
};

} // namespace engine
