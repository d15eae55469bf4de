#pragma once
// InputSystem: the app's touch and mouse state. Backends (and tests, in headless runs) report raw
// pointer events as they happen; the frame's input step turns the events queued since the last
// frame into this frame's touches, so each frame sees one consistent picture.
//
// Every touch is seen as Began for one frame and as Ended (or Canceled) for one frame, even when
// the finger went down and up again between two frames: what comes after such a quick tap waits
// for the next frame.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/runtime/App.h"

namespace engine {

class InputSystem final : public AppSubsystem {
public:
    // Identifies a finger as the device reports it; the mouse has its own.
    using RawFinger = std::int64_t;
    static constexpr RawFinger kMouseFinger = INT64_MIN;

    explicit InputSystem(App& app);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The running app's input, made on first use; throws std::logic_error when no app runs.
    static InputSystem& Current();

    // Raw events, in the order they happened; they take effect at the next input step.
    void FingerDown(RawFinger finger, Vector2 position);
    void FingerMove(RawFinger finger, Vector2 position);
    void FingerUp(RawFinger finger, Vector2 position);
    void FingerCancel(RawFinger finger);
    // Cancels every finger that is down, e.g. when the window loses focus.
    void CancelAll();
    void MouseMove(Vector2 position);
    // A button went down or up at `position`; the left button also moves the mouse's finger.
    void MouseButton(int button, bool down, Vector2 position);

    // Whether the left mouse button acts as a finger (on by default).
    bool MouseActsAsTouch() const { return mouseActsAsTouch_; }
    void SetMouseActsAsTouch(bool enabled) { mouseActsAsTouch_ = enabled; }

    // Applies the queued events; the frame's input step calls it.
    void Update();

    // This frame's state.
    const std::vector<Touch>& Touches() const { return touches_; }
    Vector2 PointerPosition() const { return pointer_; }
    bool ButtonHeld(int button) const;
    bool ButtonPressed(int button) const;
    bool ButtonReleased(int button) const;

private:
    enum class EventKind : std::uint8_t { Down, Move, Up, Cancel, MouseMove, ButtonDown, ButtonUp };
    struct Event {
        EventKind kind;
        RawFinger finger;
        int button;
        Vector2 position;
    };
    struct Finger {
        RawFinger raw;
        Vector2 previous;  // position at the end of the last frame
        bool beganThisFrame;
    };

    // Applies one event; false when it has to wait for the next frame.
    bool Apply(const Event& event);
    int FindTouch(RawFinger raw) const;
    int FreeFingerId() const;

    App& app_;
    ScopedConnection hook_;
    std::vector<Event> queue_;
    std::vector<Event> waiting_;           // Update's, kept for its storage
    std::vector<RawFinger> heldFingers_;   // likewise
    std::vector<Touch> touches_;
    std::vector<Finger> fingers_;  // parallel to touches_
    std::vector<RawFinger> down_;  // fingers down as of the last queued event
    bool mouseFingerDown_ = false; // likewise for the mouse's finger
    Vector2 pointer_;
    unsigned held_ = 0;
    unsigned pressed_ = 0;
    unsigned released_ = 0;
    bool mouseActsAsTouch_ = true;
};

} // namespace engine
