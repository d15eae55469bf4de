// The game's entry point: a window when there is a display, otherwise a short headless run. Until the
// game's own scenes exist it shows a small demo of the look: a road of boxes under a gradient sky,
// spinning primitives with shadow discs, and a confetti burst. `runner --help` lists the flags.
//
// The exit status is 0 only when the run logged no error: a start-up that failed, a picture that
// could not be written or a flag that cannot be honoured all end it non-zero.

#include <chrono>
#include <cstdio>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShadowDisc.h"
#include "engine/render/TextureFiles.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/backends/WindowBackend.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"

namespace {

using namespace engine;

// Turns its object about y and bobs it up and down, as props along the road do.
class Spinner final : public Component {
    ENGINE_OBJECT(Spinner, Component, "Demo.Spinner")
public:
    float degreesPerSecond = 45.0f;
    float bobHeight = 0.15f;
    float phase = 0.0f;
    Vector3 rest;

    void Start() override { rest = GetTransform().GetLocalPosition(); }
    void Update() override {
        GetTransform().Rotate({0.0f, degreesPerSecond * Time::DeltaTime(), 0.0f});
        const float bob = bobHeight * (0.5f + 0.5f * std::sin(Time::GameTime() * 2.0f + phase));
        GetTransform().SetLocalPosition(rest + Vector3(0.0f, bob, 0.0f));
    }
};

// Glides the camera along the road and back, so the view never stands still.
class Glide final : public Component {
    ENGINE_OBJECT(Glide, Component, "Demo.Glide")
public:
    void Update() override {
        const float t = Time::GameTime();
        GetTransform().SetPosition({std::sin(t * 0.3f) * 0.8f, 5.0f, -8.0f + std::sin(t * 0.2f) * 1.5f});
        GetTransform().LookAt({0.0f, 0.0f, 9.0f});
    }
};

Material* Colored(const char* name, const Color& color) {
    Material* material = Material::Create("Lit");
    material->SetName(name);
    material->SetMainColor(color);
    return material;
}

SceneObject* Place(PrimitiveType type, Material* material, const Vector3& position, const Vector3& scale) {
    SceneObject* object = Primitives::CreateObject(type);
    object->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetLocalScale(scale);
    return object;
}

void BuildDemo() {
    RenderSystem& render = RenderSystem::Current();
    render.ambientLight = Color(0.4f, 0.4f, 0.42f);

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->clearFlags = CameraClearFlags::Background;
    Material* sky = Material::Create("Gradient");
    sky->SetName("Sky");
    sky->SetColor("_TopColor", Color(0.42f, 0.68f, 0.95f));
    sky->SetColor("_BottomColor", Color(0.99f, 0.84f, 0.72f));
    camera->backgroundMaterial = sky;
    cameraObject->AddComponent<Glide>();

    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
    sun->AddComponent<Light>()->intensity = 0.7f;

    Place(PrimitiveType::Plane, Colored("Water", Color(0.36f, 0.62f, 0.78f)), {0.0f, -0.6f, 40.0f}, {12.0f, 1.0f, 10.0f});

    // The road: pale tiles with a striped surface, a darker box along each edge.
    Material* road = Material::Create("Lit");
    road->SetName("Road");
    road->SetMainTexture(ProceduralTextures::RoadStripes(Color(0.96f, 0.93f, 0.88f), Color(0.90f, 0.86f, 0.80f),
                                                         Color(1.0f, 1.0f, 1.0f), 0.05f));
    Material* edge = Colored("Edge", Color(0.85f, 0.5f, 0.45f));
    for (int i = 0; i < 16; ++i) {
        const float z = -4.0f + 3.0f * static_cast<float>(i);
        Place(PrimitiveType::Box, road, {0.0f, -0.25f, z}, {4.0f, 0.5f, 2.9f});
        Place(PrimitiveType::Box, edge, {-2.2f, -0.15f, z}, {0.4f, 0.7f, 2.9f});
        Place(PrimitiveType::Box, edge, {2.2f, -0.15f, z}, {0.4f, 0.7f, 2.9f});
    }

    struct Prop {
        PrimitiveType type;
        Color color;
        Vector3 position;
        Vector3 scale;
    };
    const Prop props[] = {
        {PrimitiveType::Sphere, Color(0.98f, 0.80f, 0.36f), {-0.9f, 0.45f, 1.0f}, {0.7f, 0.7f, 0.7f}},
        {PrimitiveType::Box, Color(0.55f, 0.80f, 0.62f), {0.9f, 0.4f, 3.0f}, {0.7f, 0.7f, 0.7f}},
        {PrimitiveType::Cylinder, Color(0.62f, 0.55f, 0.88f), {-0.8f, 0.45f, 6.0f}, {0.6f, 0.4f, 0.6f}},
        {PrimitiveType::Capsule, Color(0.95f, 0.55f, 0.60f), {0.8f, 0.6f, 8.5f}, {0.6f, 0.5f, 0.6f}},
        {PrimitiveType::Cone, Color(0.45f, 0.75f, 0.85f), {0.0f, 0.55f, 11.0f}, {0.9f, 1.0f, 0.9f}},
    };
    float phase = 0.0f;
    for (const Prop& prop : props) {
        SceneObject* object = Place(prop.type, Colored(Primitives::Name(prop.type), prop.color), prop.position, prop.scale);
        Spinner* spinner = object->AddComponent<Spinner>();
        spinner->phase = phase;
        phase += 1.3f;
        ShadowDisc* disc = object->AddComponent<ShadowDisc>();
        disc->radius = 0.55f;
        disc->opacity = 0.4f;
    }

    // Trees by the water: a cone on a cylinder.
    Material* leaves = Colored("Leaves", Color(0.45f, 0.72f, 0.45f));
    Material* trunk = Colored("Trunk", Color(0.62f, 0.45f, 0.34f));
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float z = 2.0f + 6.0f * static_cast<float>(i / 2) + (side > 0 ? 3.0f : 0.0f);
        Place(PrimitiveType::Cylinder, trunk, {side * 3.6f, -0.1f, z}, {0.25f, 0.5f, 0.25f});
        Place(PrimitiveType::Cone, leaves, {side * 3.6f, 1.1f, z}, {1.2f, 1.6f, 1.2f});
    }

    SceneObject* confetti = SceneObject::Create("Confetti");
    confetti->GetTransform().SetPosition({0.0f, 1.0f, 4.5f});
    ParticleSystem* burst = confetti->AddComponent<ParticleSystem>();
    burst->duration = 2.5f;
    burst->emissionRate = 0.0f;
    burst->bursts = {{0.0f, 80}};
    burst->startSpeed = 6.0f;
    burst->startLifetime = 2.2f;
    burst->startSize = 0.16f;
    burst->coneAngle = 35.0f;
    burst->gravityModifier = 0.6f;
    burst->startColor = Color(1.0f, 0.45f, 0.55f);
    burst->startColorAlt = Color(0.45f, 0.8f, 1.0f);
    burst->endColorScale = Color(1.0f, 1.0f, 1.0f, 0.0f);
    burst->startRotationRange = 180.0f;
    burst->maxAngularVelocity = 360.0f;
    Material* paper = Material::Create("Particle");
    paper->SetName("Confetti");
    paper->SetFloat("_Square", 1.0f);
    burst->material = paper;
}

struct Options {
    bool offscreen = false;
    int frames = 0;  // 0: the window runs until it is closed
    std::string screenshot;
    std::string assets;
};

constexpr int kDefaultFrames = 600;
constexpr int kHeadlessFrames = 120;

// Fills `options` from the command line; returns the exit status when the run should end here
// (after --help, or a flag that is wrong).
std::optional<int> Parse(int argc, char** argv, Options& options) {
    CLI::App cli("Balance Runner: a window when there is a display, a short headless run when there is none.",
                 "runner");
    cli.add_flag("--offscreen", options.offscreen,
                 "Draw with no display (SDL's offscreen driver) and report the frame rate reached");
    cli.add_option("--frames", options.frames,
                   fmt::format("Run this many frames, then stop (default: until the window is closed; {} offscreen "
                               "or with --screenshot; {} headless)",
                               kDefaultFrames, kHeadlessFrames))
        ->check(CLI::Range(1, 10'000'000));
    cli.add_option("--screenshot", options.screenshot,
                   "Write the last frame to this PNG file; with no display it is drawn offscreen");
    cli.add_option("--assets", options.assets,
                   "The assets folder (default: $BR_ASSETS, else an assets folder beside the executable or above "
                   "it, else the source tree's)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    return std::nullopt;
}

void RunOffscreen(App& app, const Options& options) {
    OffscreenBackend offscreen(app);
    if (!offscreen.Open()) throw std::runtime_error(fmt::format("No offscreen GL: {}", offscreen.Error()));
    const auto start = std::chrono::steady_clock::now();
    const int frames = offscreen.RunFrames(options.frames > 0 ? options.frames : kDefaultFrames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const RenderStats& stats = app.Subsystem<RenderSystem>().Stats();
    Log::Info(fmt::format("Offscreen: {} frames at {} x {} in {:.2f} s: {:.1f} frames per second; {} draw calls, {} "
                          "triangles per frame",
                          frames, app.ScreenWidth(), app.ScreenHeight(), seconds, frames / seconds, stats.drawCalls,
                          stats.triangles));
    if (!options.screenshot.empty()) offscreen.Screenshot(options.screenshot);
}

void RunWindow(WindowBackend& window, const Options& options) {
    const int frames = options.frames > 0 ? options.frames : options.screenshot.empty() ? 0 : kDefaultFrames;
    if (frames == 0) {
        window.Run();
        return;
    }
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == frames - 1 && !options.screenshot.empty()) window.CaptureScreenshot(options.screenshot);
        if (!window.RunFrame()) break;
    }
}

// With no display a picture can still be drawn offscreen; frames alone run headless.
void RunWithoutDisplay(App& app, const Options& options, const std::string& why) {
    if (!options.screenshot.empty()) {
        Log::Info(fmt::format("No display available ({}); drawing offscreen for the screenshot.", why));
        RunOffscreen(app, options);
        return;
    }
    Log::Info(fmt::format("No display available ({}); running headless.", why));
    const int frames = HeadlessBackend(app).RunFrames(options.frames > 0 ? options.frames : kHeadlessFrames);
    Log::Info(fmt::format("Headless run finished after {} frames ({:.2f} s of game time).", frames, Time::GameTime()));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::optional<int> status = Parse(argc, argv, options)) return *status;
    try {
        engine::UseAssetRoot(options.assets);
    } catch (const engine::LoadError& error) {
        std::fprintf(stderr, "runner: %s\n", error.what());
        return 2;
    }
    int errors = 0;
    engine::ScopedConnection counter = engine::Log::AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
    });
    engine::App app;
    app.SetTargetFrameRate(60);
    app.SetVSyncCount(0);
    try {
        BuildDemo();
        // The framework starts from the manager scene alone: its bootstrap loads the level flow.
        Quorvel::RegisterFrameworkTypes();
        RegisterGameplayTypes();
        engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Additive);
        if (options.offscreen) {
            RunOffscreen(app, options);
        } else {
            std::string noDisplay;
            {
                engine::WindowBackend window(app);
                if (window.Open("Balance Runner"))
                    RunWindow(window, options);
                else
                    noDisplay = window.Error();
            }
            if (!noDisplay.empty()) RunWithoutDisplay(app, options, noDisplay);
        }
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    app.Shutdown();
    counter.Disconnect();
    if (errors > 0) {
        std::fprintf(stderr, "runner: the run logged %d error%s\n", errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
