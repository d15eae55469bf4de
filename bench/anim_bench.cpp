// Cost of the animation step: 1,000 animators, each cross-fading between two states whose clips move,
// turn and scale a child, advanced for a frame; next to a plain loop that samples the same curves,
// blends them by the same weight and writes the same transforms, with no state machine.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"

namespace {

using namespace engine;

// Crowd builds the scene for both benchmarks: one controller shared by every animator, and a Model
// child under each root. BM_Animators1k uses one full frame to get the fade going, spreads the
// animators over their clips, then times the animator system's update alone. BM_PlainBlend1k runs
// no frame; it takes the two clips out of the controller and writes the children itself. The label
// on the first names the second as its baseline.
constexpr int kCount = 1000;
constexpr float kStep = 1e-5f;  // small enough that no fade ends while measured

// Both clips list their tracks as position, rotation, scale, and BM_PlainBlend1k picks them by
// index, so reordering tracks here changes what it samples there. The tracks' object name matches
// the child made in Crowd.
const char* const kController = R"({
  "parameters": {"Run": "bool"},
  "states": {
    "Idle": {"clip": {"length": 1, "loop": true, "tracks": [
      {"object": "Model", "property": "position", "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [0.5, [0, 0.2, 0]], [1, [0, 0, 0]]]},
      {"object": "Model", "property": "rotation", "keys": [[0, [0, 0, -5]], [0.5, [0, 0, 5]], [1, [0, 0, -5]]]},
      {"object": "Model", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [1, 1.05, 1]], [1, [1, 1, 1]]]}]}},
    "Run": {"clip": {"length": 0.6, "loop": true, "tracks": [
      {"object": "Model", "property": "position", "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [0.3, [0, 0.5, 0]], [0.6, [0, 0, 0]]]},
      {"object": "Model", "property": "rotation", "keys": [[0, [10, -15, 0]], [0.3, [10, 15, 0]], [0.6, [10, -15, 0]]]},
      {"object": "Model", "property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [0.95, 1.1, 0.95]], [0.6, [1, 1, 1]]]}]}}
  },
  "transitions": [{"from": "Idle", "to": "Run", "when": ["Run"], "duration": 1000}]
})";

struct Crowd {
    // Declared before the vectors, so the app exists when the constructor body makes assets and
    // objects, and it is destroyed last.
    App app;
    std::vector<Animator*> animators;
    std::vector<Transform*> models;

    Crowd() {
        auto* controller = Asset::Create<AnimatorController>();
        controller->Read(ParseJson(kController, "bench.controller"), "bench.controller");
        for (int i = 0; i < kCount; ++i) {
            SceneObject* root = SceneObject::Create("Runner");
            models.push_back(&SceneObject::Create("Model", root->GetTransform())->GetTransform());
            auto* animator = root->AddComponent<Animator>();
            animator->controller = controller;
            animators.push_back(animator);
        }
    }
};

void BM_Animators1k(benchmark::State& state) {
    Crowd crowd;
    // Meets the transition's one condition, so the fade can start in the frame below.
    for (Animator* animator : crowd.animators) animator->SetBool("Run", true);
    // Into the fade, each animator at its own place in its clips.
    crowd.app.Frame(1.0 / 60.0);
    // Offsets run from 0 to 16 * 0.37 = 5.92 and repeat every 17 animators; animator 3 gets 1.11.
    for (int i = 0; i < kCount; ++i) crowd.animators[i]->Advance(0.37f * static_cast<float>(i % 17));
    AnimatorSystem& system = AnimatorSystem::Current();
    for (auto _ : state) {
        system.Update(kStep, kStep);
        benchmark::ClobberMemory();
    }
    // After a fade there would be no two states left to blend, and the figure would mix two kinds
    // of work, so the run is reported as an error and the reporter leaves it out.
    if (!crowd.animators.front()->IsInTransition()) state.SkipWithError("the fade ended while measured");
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel("baseline:BM_PlainBlend1k");
}
BENCHMARK(BM_Animators1k)->Unit(benchmark::kMicrosecond);

// The same two clips sampled straight from their curves and blended at the same weight.
void BM_PlainBlend1k(benchmark::State& state) {
    Crowd crowd;
    const AnimatorController& controller = *crowd.animators.front()->controller;
    // Index 0 is taken to be Idle and index 1 Run, the order of the states in the controller text.
    const AnimationClip& idle = *controller.layers[0].states[0].motions[0].clip;
    const AnimationClip& run = *controller.layers[0].states[1].motions[0].clip;
    std::vector<double> times(kCount);
    for (int i = 0; i < kCount; ++i) times[i] = 0.37 * (i % 17);
    const float weight = 0.5f;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // Kept in double, as a float near 5.92 would round each step of 1e-5 noticeably; the
            // narrowing comes after the wrap.
            times[i] += kStep;
            // Takes off the whole loops already played, which truncation does correctly for times
            // of zero or more. At 1.11, idle (length 1) gives 0.11 and run (length 0.6) gives
            // 0.51.
            const float a = static_cast<float>(times[i] - static_cast<int>(times[i] / idle.length) * idle.length);
            const float b = static_cast<float>(times[i] - static_cast<int>(times[i] / run.length) * run.length);
            float pa[3], pb[3], ra[3], rb[3], sa[3], sb[3];
            idle.tracks[0].Sample(a, pa);
            run.tracks[0].Sample(b, pb);
            idle.tracks[1].Sample(a, ra);
            run.tracks[1].Sample(b, rb);
            idle.tracks[2].Sample(a, sa);
            run.tracks[2].Sample(b, sb);
            Transform& model = *crowd.models[i];
            model.SetLocalPosition(Vector3::Lerp(Vector3(pa[0], pa[1], pa[2]), Vector3(pb[0], pb[1], pb[2]), weight));
            // The sampled angles become quaternions first, so the blend is between rotations and
            // not between raw angles.
            model.SetLocalRotation(Quaternion::Lerp(Quaternion::Euler(ra[0], ra[1], ra[2]),
                                                    Quaternion::Euler(rb[0], rb[1], rb[2]), weight));
            model.SetLocalScale(Vector3::Lerp(Vector3(sa[0], sa[1], sa[2]), Vector3(sb[0], sb[1], sb[2]), weight));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainBlend1k)->Unit(benchmark::kMicrosecond);

} // namespace
