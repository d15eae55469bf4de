// The window backend in the browser: the SDL platform on the page's canvas with a WebGL2 context. The
// page sizes the canvas (portrait, in device pixels) and the frames follow it; Run hands the frames to
// the browser, one per animation frame, which paces them itself, so the frame-rate target is not
// waited for here. Sound plays once the page has seen a gesture (web/page.js resumes it). The screen's
// safe area is the canvas less the page's safe-area insets (a notch, rounded corners), which
// web/page.js measures; the page going out of sight and back is the app's background and foreground.

#include "engine/backends/WindowBackend.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <SDL.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backends/GlAttachment.h"
#include "engine/backends/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/App.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct WindowBackend::Device {
    Device(App& app, const std::string& title, int width, int height)
        : platform(app, title, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI) {}

    VideoSubsystem video;
    SdlPlatform platform;
    std::optional<GlAttachment> renderer;
    double lastMs = 0.0;
};

namespace {

// What the page's state shows of the window whose frames run.
struct PageStats {
    bool running = false;
    // When the first frame was drawn, in milliseconds on the page's clock (from the start of its loading).
    double firstFrameAt = -1.0;
    long long frames = 0;
    // Every touch that began, moved or ended since the start, and where the last one was.
    int touchesBegan = 0;
    int touchesMoved = 0;
    int touchesEnded = 0;
    Vector2 lastTouch;
};

PageStats stats;

// The page's safe-area insets in canvas pixels, as web/page.js measures them (none when it cannot).
EM_JS(void, page_safe_insets, (float* out), {
    var insets = Module.safeInsets ? Module.safeInsets() : null;
    var sides = ['top', 'right', 'bottom', 'left'];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets && isFinite(insets[sides[i]]) ? insets[sides[i]] : 0;
});

SafeInsets PageSafeInsets() {
    float sides[4] = {};
    page_safe_insets(sides);
    return {sides[0], sides[1], sides[2], sides[3]};
}

} // namespace

WindowBackend::WindowBackend(App& app) : app_(app) {}

WindowBackend::~WindowBackend() = default;

bool WindowBackend::Open(const std::string& title, int width, int height) {
    if (device_) {
        error_ = "the window is open already";
        return false;
    }
    auto device = std::make_unique<Device>(app_, title, width, height);
    stats = PageStats();
    if (!device->video.Start(nullptr, error_)) return false;
    // Fingers come as touches and the mouse as a finger of its own, as in the desktop window.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Known before the first frame, as the interface fits itself to the safe area once, at its start.
    device->platform.SetSafeInsets(PageSafeInsets());
    if (!device->platform.Start(error_)) return false;
    device->renderer.emplace(app_, device->platform);
    device->lastMs = emscripten_get_now();
    device_ = std::move(device);
    StartSound();
    // A phone's browser buzzes through the page; elsewhere it has no motor and ignores the call.
    app_.Subsystem<Haptics>().SetMotor([](float seconds) {
        EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, static_cast<int>(seconds * 1000.0f));
    });
    return true;
}

bool WindowBackend::RunFrame() {
    if (!device_) return false;
    Device& d = *device_;
    d.platform.SetSafeInsets(PageSafeInsets());
    d.platform.NewFrame();
    if (app_.QuitRequested()) return false;
    const double start = emscripten_get_now();
    const double measured = (start - d.lastMs) / 1000.0;
    const double delta = frameTimes_ ? frameTimes_(measured) : measured;
    d.lastMs = start;
    app_.Frame(delta);
    for (const Touch& touch : app_.Subsystem<InputSystem>().Touches()) {
        if (touch.phase == TouchPhase::Began) ++stats.touchesBegan;
        if (touch.phase == TouchPhase::Moved) ++stats.touchesMoved;
        if (touch.phase == TouchPhase::Ended) ++stats.touchesEnded;
        stats.lastTouch = touch.position;
    }
    d.platform.Present();
    const double end = emscripten_get_now();
    if (++stats.frames == 1) stats.firstFrameAt = end;
    Report(delta, (end - start) / 1000.0);
    return !app_.QuitRequested();
}

void WindowBackend::Run() {
    if (!device_) return;
    stats.running = true;
    // The callers' frames (the app, this window, whatever else they hold) stay in memory, but the
    // exception that ends main on its way out resets the stack pointer to where main's first
    // catching call began, so the frames that the page later runs would write over them. Once main
    // has returned, the stack pointer is moved back below them, for as long as the page lives.
    EM_ASM({ Promise.resolve().then(function() { stackRestore($0); }); }, emscripten_stack_get_current());
    // 0: at the browser's animation frames. True: the caller goes no further, as the browser now owns
    // the loop for the page's life.
    emscripten_set_main_loop_arg(
        [](void* window) {
            if (static_cast<WindowBackend*>(window)->RunFrame()) return;
            // A page cannot close itself: what a quit must keep reaches storage and the frames stop.
            Prefs::Sync();
            emscripten_cancel_main_loop();
        },
        this, 0, true);
}

} // namespace engine

// The page's window onto the game: web/page.js reads these through ccall.
extern "C" {

// Frames run, the screen and its safe area in pixels (x, y from the lower left, width, height), the
// time scale and the game time, whether the app is in the background, the loaded scenes, the
// touches seen and the first frame's time, as a JSON object; empty until the frames run.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
    using namespace engine;
    nlohmann::json state = nlohmann::json::object();
    if (stats.running) {
        App& app = App::Current();
        state["frames"] = stats.frames;
        state["firstFrameAt"] = stats.firstFrameAt;
        state["width"] = app.ScreenWidth();
        state["height"] = app.ScreenHeight();
        const Rect safe = app.SafeArea();
        state["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
        state["timeScale"] = Time::TimeScale();
        state["gameTime"] = Time::GameTime();
        state["background"] = app.InBackground();
        nlohmann::json scenes = nlohmann::json::array();
        for (int i = 0; i < SceneManager::SceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i).Name());
        state["scenes"] = scenes;
        state["touches"] = {{"began", stats.touchesBegan},
                            {"moved", stats.touchesMoved},
                            {"ended", stats.touchesEnded},
                            {"last", {stats.lastTouch.x, stats.lastTouch.y}}};
    }
    static std::string text;
    text = state.dump();
    return text.c_str();
}

// Where the main camera shows the first active object tagged `tag`: {"x", "y"} in screen pixels from
// the lower left and "depth" in world units in front of the camera, as a JSON object; {} when there is
// no such object or no camera. The browser test follows the runner's picture with it.
EMSCRIPTEN_KEEPALIVE const char* web_screen_point(const char* tag) {
    using namespace engine;
    nlohmann::json point = nlohmann::json::object();
    const Camera* camera = stats.running ? Camera::Main() : nullptr;
    if (camera) {
        const SceneObject* found = nullptr;
        App::Current().GetWorld().ForEachObject([&](SceneObject& object) {
            if (!found && object.ActiveInHierarchy() && object.CompareTag(tag)) found = &object;
        });
        if (found) {
            const Vector3 screen = camera->WorldToScreenPoint(found->GetTransform().GetPosition());
            point = {{"x", screen.x}, {"y", screen.y}, {"depth", screen.z}};
        }
    }
    static std::string text;
    text = point.dump();
    return text.c_str();
}

// The page went out of sight (1: another tab, the phone's home screen, a locked screen) or came back
// (0). Nothing happens before the frames run.
EMSCRIPTEN_KEEPALIVE void web_set_background(int inBackground) {
    engine::App* app = engine::stats.running ? engine::App::TryCurrent() : nullptr;
    if (!app) return;
    if (inBackground)
        app->EnterBackground();
    else
        app->EnterForeground();
}

// Every active button of the interface: its object's name, its rectangle on the screen [x, y, width,
// height] in pixels from the lower left, and how opaque its canvas groups leave it (0: hidden), as a
// JSON array. The browser test checks the buttons a player can see against the safe area with it.
EMSCRIPTEN_KEEPALIVE const char* web_buttons() {
    using namespace engine;
    nlohmann::json buttons = nlohmann::json::array();
    if (stats.running) {
        App::Current().GetWorld().ForEachObject([&](SceneObject& object) {
            if (!object.ActiveInHierarchy() || !object.GetComponent<ui::Button>()) return;
            const ui::RectTransform* rect = ui::RectTransform::Of(object);
            if (!rect) return;
            std::vector<ui::CanvasGroup*> groups;
            object.GetComponentsInParent(groups);
            float alpha = 1.0f;
            for (const ui::CanvasGroup* group : groups) alpha *= group->GetAlpha();
            const Rect area = rect->WorldRect();
            buttons.push_back({{"name", object.GetName()}, {"rect", {area.x, area.y, area.width, area.height}}, {"alpha", alpha}});
        });
    }
    static std::string text;
    text = buttons.dump();
    return text.c_str();
}

// A stored preference as the game reads it, and one stored as the game stores it; a store that fails
// is logged and reads as `fallback`.
EMSCRIPTEN_KEEPALIVE int web_pref_int(const char* key, int fallback) {
    try {
        return engine::Prefs::GetInt(key, fallback);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        return fallback;
    }
}

EMSCRIPTEN_KEEPALIVE void web_set_pref_int(const char* key, int value) {
    try {
        engine::Prefs::SetInt(key, value);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

} // extern "C"
