/*
 * Opens an SDL window with an OpenGL ES 3 context and, once per frame, turns SDL's queued events
 * and the window's current size into calls on the app and its input system. Video must be running
 * first, which VideoSubsystem sees to; then Start makes the window and the context, NewFrame and
 * Present bracket each frame, and Shutdown undoes Start. Positions reach the input in drawable
 * pixels with y growing upwards, whether they come as window points from the mouse or as fractions
 * from a finger. The screen size is compared with the app's own on every frame, so no resize event
 * has to be handled.
 */
#include "engine/backends/SdlPlatform.h"

#include <GLES3/gl3.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/input/InputSystem.h"
#include "engine/runtime/App.h"

namespace engine {
namespace {

// Right is 1 and middle 2, the reverse of SDL's own order, so the button number cannot simply be
// shifted. Other buttons give -1, which Deliver drops.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Keys by their place on the keyboard (scancodes), as Key names them.
Key KeyOf(SDL_Scancode code) {
    // The three range checks add an offset to the first key of a run, so Key must keep its
    // letters, 1 to 9 and F1 to F12 consecutive and in this order: SDL_SCANCODE_C lies 2 past A
    // and becomes Key::A + 2. A key inserted into a run would shift the later ones without a
    // compile error.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    // SDL's scancodes place 0 after 9, outside the run from 1 to 9 above.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_LGUI: return Key::LeftSuper;
    case SDL_SCANCODE_RGUI: return Key::RightSuper;
    // Deliver does not filter this out: an unmapped key still reaches the input, as Key::Unknown.
    default: return Key::Unknown;
    }
}

} // namespace

// SDL counts the references on its subsystems. A second call returns early, whatever driver it
// names, so one object takes at most one reference and its destructor gives back exactly that one.
bool VideoSubsystem::Start(const char* driver, std::string& error) {
    if (held_) return true;
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Chosen for this initialisation only: a window opened later picks its driver as usual.
    if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (failed != 0) {
        error = driver ? std::string("SDL's ") + driver + " video driver is not available: " + SDL_GetError()
                       : std::string(SDL_GetError());
        return false;
    }
    // Set only after success, so the destructor never releases a reference that was not taken.
    held_ = true;
    return true;
}

SdlPlatform::SdlPlatform(App& app, std::string title, int width, int height, Uint32 flags)
    : app_(app), title_(std::move(title)), width_(width), height_(height), flags_(flags) {}

// The context goes before the window it was made for. Clearing both pointers lets this run again,
// as it does from the destructor after an explicit call or a failed Start.
void SdlPlatform::Shutdown() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void SdlPlatform::MakeCurrent() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
}

// Each failure path leaves neither window nor context behind, so the caller has nothing to close.
bool SdlPlatform::Start(std::string& error) {
    // GL attributes are global to SDL and are read when the window and context are created: values
    // left from another window are cleared first, and the ones below must be set before
    // SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_OPENGL | flags_);
    if (!window_) {
        error = std::string("cannot open a window with OpenGL ES: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The message is built before Shutdown, whose SDL calls could replace the text
        // SDL_GetError returns.
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A driver may hand out a newer 3.x context than asked for: "OpenGL ES 3.2" passes, "OpenGL ES
    // 2.0" does not.
    if (!version || std::string(version).find("OpenGL ES 3") == std::string::npos) {
        error = std::string("the context is not OpenGL ES 3 but ") + (version ? version : "unknown");
        Shutdown();
        return false;
    }
    app_.Subsystem<InputSystem>();
    // Gives the app its size and safe area before Start returns, not only at the first NewFrame.
    UpdateScreen();
    return true;
}

// Empties the whole queue, even past a quit event, and only then updates the screen.
void SdlPlatform::NewFrame() {
    InputSystem& input = app_.Subsystem<InputSystem>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Deliver(event, input);
    UpdateScreen();
}

void SdlPlatform::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void SdlPlatform::DrawableSize(int& width, int& height) const {
#ifdef __EMSCRIPTEN__
    // SDL gives the window's whole points times the pixel ratio, but sizes the canvas with the points'
    // fractions: a column 202.5 points wide holds 405 pixels, not 404. What is drawn is the canvas.
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS) return;
#endif
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlPlatform::UpdateScreen() {
    int width = 0, height = 0;
    DrawableSize(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Insets wider than the screen leave an empty safe area at their meeting point, never a negative one.
    const float left = std::clamp(insets_.left, 0.0f, w), bottom = std::clamp(insets_.bottom, 0.0f, h);
    // Clamping against the left and bottom already found keeps each range valid for std::clamp. On
    // a screen 100 wide, insets of 80 left and 50 right give left 80 and right clamp(50, 80, 100)
    // = 80, an empty width.
    const float right = std::clamp(w - insets_.right, left, w), top = std::clamp(h - insets_.top, bottom, h);
    const Rect safe = Rect::MinMaxRect(left, bottom, right, top);
    // SetScreen is called only when something differs from what the app holds.
    if (width != app_.ScreenWidth() || height != app_.ScreenHeight() || safe != app_.SafeArea())
        app_.SetScreen(width, height, safe);
}

void SdlPlatform::ToPixels(float x, float y, float& px, float& py) const {
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    DrawableSize(width, height);
    // A window reported with no size falls back to a scale of 1 instead of dividing by zero.
    const float sx = windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.0f;
    px = x * sx;
    // SDL counts y downwards from the top. In an 800x600 window with a 1600x1200 drawable, the
    // point (100, 50) becomes (200, 1100).
    py = static_cast<float>(height) - y * sy;
}

void SdlPlatform::Deliver(const SDL_Event& event, InputSystem& input) {
    float x = 0.0f, y = 0.0f;
    switch (event.type) {
    case SDL_QUIT: app_.Quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: app_.EnterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: app_.EnterForeground(); break;
    case SDL_WINDOWEVENT:
        // A finger held while the window loses focus would never be seen to lift.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.CancelAll();
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) app_.EnterBackground();
        // SDL also reports these when a window that was never minimised changes size, so
        // EnterForeground can come without an EnterBackground before it.
        if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            app_.EnterForeground();
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // made up from a finger, which counts already
        ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), x, y);
        input.MouseMove({x, y});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = MouseButtonIndex(event.button.button);
        if (button < 0) break;
        ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y), x, y);
        input.MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, {x, y});
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its movement with the opposite sign; multiplying by -1 turns it
        // back, so 1.5 becomes -1.5.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.MouseWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
        break;
    }
    case SDL_KEYDOWN:
        // Auto-repeat is dropped, so a held key counts as one press; repeated characters still
        // arrive through SDL_TEXTINPUT.
        if (!event.key.repeat) input.KeyDown(KeyOf(event.key.keysym.scancode));
        break;
    case SDL_KEYUP: input.KeyUp(KeyOf(event.key.keysym.scancode)); break;
    case SDL_TEXTINPUT: input.TypeText(event.text.text); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
        int width = 0, height = 0;
        DrawableSize(width, height);
        // Finger positions are fractions of the window, not points, so ToPixels does not apply: on
        // a 1000x2000 drawable, (0.25, 0.1) becomes (250, 1800).
        x = event.tfinger.x * static_cast<float>(width);
        y = (1.0f - event.tfinger.y) * static_cast<float>(height);
        const auto finger = static_cast<InputSystem::RawFinger>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
            input.FingerDown(finger, {x, y});
        else if (event.type == SDL_FINGERMOTION)
            input.FingerMove(finger, {x, y});
        else
            input.FingerUp(finger, {x, y});
        break;
    }
    default: break;
    }
}

} // namespace engine
