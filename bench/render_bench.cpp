// CPU cost of drawing a frame of 1,000 mesh renderers with 8 materials and 2 meshes: working out
// the batches alone, and the whole submission to GL (offscreen, Mesa's software renderer), against
// the same scene with a material of its own on every renderer, which cannot be grouped.
// The "draw_calls" counter is the number of GL draws per frame.
//
// Mesa's software renderer shades vertices inside the draw calls, on the calling thread, so with it
// the submission also pays for the GPU's vertex work: the scenes of boxes and cones (22,000
// triangles) show the submission itself; the one of boxes and spheres (150,000) mostly that work.
// The road frames weigh the "Road" shader's painted edges and dashes against a plain lit road.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/App.h"
#include "engine/backends/OffscreenBackend.h"

namespace {

using namespace engine;

constexpr int kRenderers = 1000;
constexpr int kMaterials = 8;

// A 40 x 25 wall of two shapes, all in view; with `ownMaterials` each renderer tints a copy.
Camera* BuildScene(bool ownMaterials, PrimitiveType second = PrimitiveType::Cone) {
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -60.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();
    SceneObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    std::vector<Material*> materials;
    for (int i = 0; i < kMaterials; ++i) {
        Material* material = Material::Create("Lit");
        material->SetMainColor(Color::HSVToRGB(static_cast<float>(i) / kMaterials, 0.5f, 0.9f));
        materials.push_back(material);
    }
    for (int i = 0; i < kRenderers; ++i) {
        SceneObject* object = Primitives::CreateObject((i / kMaterials) % 2 ? PrimitiveType::Box : second);
        object->GetTransform().SetPosition({static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 12.0f, 0.0f});
        MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
        renderer->SetSharedMaterial(materials[static_cast<std::size_t>(i % kMaterials)]);
        if (ownMaterials) renderer->GetMaterial()->SetMainColor(Color::HSVToRGB(i / 1000.0f, 0.5f, 0.9f));
    }
    return camera;
}

void BM_BuildQueue_1000Renderers8Materials(benchmark::State& state) {
    App app;
    Camera* camera = BuildScene(false);
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(*camera, RenderSystem::Current());
        benchmark::DoNotOptimize(queue.Batches().data());
    }
    state.counters["draw_calls"] = static_cast<double>(queue.Batches().size());
}
BENCHMARK(BM_BuildQueue_1000Renderers8Materials)->Unit(benchmark::kMicrosecond);

void SubmitFrames(benchmark::State& state, bool ownMaterials, PrimitiveType second = PrimitiveType::Cone) {
    App app;
    OffscreenBackend backend(app);
    if (!backend.Open(270, 480)) {
        state.SkipWithError(("no offscreen GL: " + backend.Error()).c_str());
        return;
    }
    BuildScene(ownMaterials, second);
    backend.RunFrames(2);  // uploads and shader builds happen once, before timing
    RenderSystem& system = RenderSystem::Current();
    for (auto _ : state) {
        system.Render();
        // Reading back waits for the software rasteriser, which is the GPU's work, not submission.
        state.PauseTiming();
        benchmark::DoNotOptimize(system.ReadPixels().pixels.data());
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = system.Stats().drawCalls;
    state.counters["triangles"] = system.Stats().triangles;
}

void BM_SubmitFrame_1000Renderers8Materials(benchmark::State& state) {
    SubmitFrames(state, false);
    state.SetLabel("baseline:BM_SubmitFrame_1000RenderersOwnMaterials");
}
BENCHMARK(BM_SubmitFrame_1000Renderers8Materials)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame_1000RenderersOwnMaterials(benchmark::State& state) { SubmitFrames(state, true); }
BENCHMARK(BM_SubmitFrame_1000RenderersOwnMaterials)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame_1000Renderers8MaterialsSpheres(benchmark::State& state) {
    SubmitFrames(state, false, PrimitiveType::Sphere);
}
BENCHMARK(BM_SubmitFrame_1000Renderers8MaterialsSpheres)->Unit(benchmark::kMicrosecond);

// A whole frame as the player waits for it, the software rasteriser's work included, at the window's
// default size: what drawing the 3D view multisampled costs over drawing it plainly.
void DrawnFrames(benchmark::State& state, int samples) {
    App app;
    OffscreenBackend backend(app);
    if (!backend.Open(540, 960)) {
        state.SkipWithError(("no offscreen GL: " + backend.Error()).c_str());
        return;
    }
    BuildScene(false, PrimitiveType::Cone);
    RenderSystem& system = RenderSystem::Current();
    system.antiAliasing = samples;
    backend.RunFrames(2);
    for (auto _ : state) {
        system.Render();
        benchmark::DoNotOptimize(system.ReadPixels().pixels.data());
    }
    state.counters["draw_calls"] = system.Stats().drawCalls;
}

void BM_DrawnFrame_540x960_4Samples(benchmark::State& state) {
    DrawnFrames(state, 4);
    state.SetLabel("baseline:BM_DrawnFrame_540x960_1Sample");
}
BENCHMARK(BM_DrawnFrame_540x960_4Samples)->Unit(benchmark::kMillisecond);

void BM_DrawnFrame_540x960_1Sample(benchmark::State& state) { DrawnFrames(state, 1); }
BENCHMARK(BM_DrawnFrame_540x960_1Sample)->Unit(benchmark::kMillisecond);

// A road 6 wide running 300 ahead from under a chase camera, filling most of the view as in a level.
void DrawnRoadFrames(benchmark::State& state, const char* shader) {
    App app;
    OffscreenBackend backend(app);
    if (!backend.Open(540, 960)) {
        state.SkipWithError(("no offscreen GL: " + backend.Error()).c_str());
        return;
    }
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 4.0f, -6.0f});
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 8.0f});
    cameraObject->AddComponent<Camera>()->farClipPlane = 400.0f;
    SceneObject::Create("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    Material* material = Material::Create(shader);
    material->SetMainColor(Color(0.96f, 0.93f, 0.88f));
    material->SetColor("_EdgeColor", Color(0.55f, 0.49f, 0.44f));
    material->SetMainTextureScale({1.0f, 300.0f});
    // The plane's 10 x 10 runs 0..1 both ways: 0.6 x 30 makes it 6 x 300.
    SceneObject* road = Primitives::CreateObject(PrimitiveType::Plane);
    road->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    road->GetTransform().SetPosition({0.0f, 0.0f, 150.0f});
    road->GetTransform().SetLocalScale({0.6f, 1.0f, 30.0f});
    backend.RunFrames(2);
    RenderSystem& system = RenderSystem::Current();
    for (auto _ : state) {
        system.Render();
        benchmark::DoNotOptimize(system.ReadPixels().pixels.data());
    }
}

void BM_DrawnRoad_540x960_RoadShader(benchmark::State& state) {
    DrawnRoadFrames(state, "Road");
    state.SetLabel("baseline:BM_DrawnRoad_540x960_Lit");
}
BENCHMARK(BM_DrawnRoad_540x960_RoadShader)->Unit(benchmark::kMillisecond);

void BM_DrawnRoad_540x960_Lit(benchmark::State& state) { DrawnRoadFrames(state, "Lit"); }
BENCHMARK(BM_DrawnRoad_540x960_Lit)->Unit(benchmark::kMillisecond);

} // namespace
