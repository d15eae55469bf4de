#pragma once
// The inspector's Dear ImGui: one context fed from the app's input and drawn into the renderer's 2D
// overlay, so it needs no GPU code of its own and runs headless the same. It takes the presses that
// land on its windows (and every press while `takeAllPresses` is set), and the keys while one of its
// text fields has the focus; the game keeps the rest. Sizes and type follow the screen: a phone's
// 1080 pixel wide screen gets twice the 540 pixel window's.
//
// It also listens for what opens and closes the inspector, open or not: F1, the backquote (unless a
// text field takes it) and a quick tap of three fingers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/InputSystem.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"

struct ImGuiContext;

namespace engine {

class App;

namespace inspector {

class Gui final : public InputOverlay {
public:
    explicit Gui(App& app);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Whether the windows are shown and take input; closed, only the toggles are listened for, and
    // whatever the pointer or keys held is let go.
    void SetOpen(bool open);
    bool IsOpen() const { return open_; }
    // Called when a toggle (key or three-finger tap) comes in.
    std::function<void()> onToggle;
    // While set, every press is the inspector's, wherever it lands (picking in the 3D view).
    bool takeAllPresses = false;

    // Real time passing, open or closed (taps are timed by it).
    void AdvanceTime(double seconds) { now_ += seconds; }
    // Starts a frame that lasted `seconds` of real time, at the app's screen size, with the input
    // that came in since the last one (a press and a release of one button wait a frame apart).
    void BeginFrame(double seconds);
    // Ends the frame and adds what it drew to `list`, in screen pixels.
    void EndFrame(DrawList2D& list);
    // Ends a frame that broke off, closing what was left open, so the next one starts clean.
    void Recover();
    // The size factor of this frame: 1 on a 540 pixel wide screen.
    float Scale() const { return scale_; }

    bool TakesPointerAt(Vector2 position) const override;
    bool TakesKeyboard() const override;
    void OnInput(const InputEvent& event, bool shared) override;

private:
    struct Pending {
        InputEvent::Kind kind;
        std::int64_t finger;
        int button;
        Key key;
        Vector2 position;
        std::string text;
    };
    struct Finger {
        std::int64_t id;
        Vector2 from;
    };

    void Activate() const;
    void Rescale();
    void ApplyPending();
    void ReleaseAll();
    void TrackTap(const InputEvent& event);
    Vector2 ToGui(Vector2 screen) const;

    App& app_;
    ImGuiContext* context_ = nullptr;
    ScopedConnection overlay_;
    bool open_ = false;
    float scale_ = 0.0f;
    std::vector<unsigned char> fontBytes_;
    std::unique_ptr<Texture> atlas_;
    std::vector<Pending> pending_;
    std::int64_t pointerFinger_ = 0;  // the finger that acts as ImGui's mouse, while one does
    bool fingerPointing_ = false;
    bool liftPointer_ = false;        // a finger lifted: the pointer leaves once its release is seen
    // The three-finger tap under way: fingers down, the most at once, whether one strayed, its start.
    std::vector<Finger> tapFingers_;
    std::size_t tapPeak_ = 0;
    bool tapMoved_ = false;
    double tapStart_ = 0.0;
    double now_ = 0.0;  // real seconds the frames have lasted
    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace inspector
} // namespace engine
