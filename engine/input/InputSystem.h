#pragma once
// InputSystem: the app's touch and mouse state. Backends (and tests, in headless runs) report raw
// pointer events as they happen; the frame's input step turns the events queued since the last
// frame into this frame's touches, so each frame sees one consistent picture.
//
// Every touch is seen as Began for one frame and as Ended (or Canceled) for one frame, even when
// the finger went down and up again between two frames: what comes after such a quick tap waits
// for the next frame.
//
// An overlay (a tool drawn over the game, such as the inspector) sees every raw event as it is
// reported, before the game does. A press that lands on it is its own: that finger or button, with
// its moves and its release, never reaches the game's touches and buttons. Keys and text are its
// own while it says it takes the keyboard; pointer moves go to both.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/runtime/App.h"

namespace engine {

// One raw event, as a backend reported it.
struct InputEvent {
    enum class Kind : std::uint8_t {
        FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, Wheel
    };
    Kind kind;
    std::int64_t finger = 0;  // fingers: the device's id for it
    int button = 0;           // buttons: 0 left, 1 right, 2 middle
    Key key = Key::Unknown;   // keys
    Vector2 position;         // pointer events: pixels from the lower-left; Wheel: the turn in lines
    std::string_view text;    // Text: UTF-8, valid during the call only
};

class InputOverlay {
public:
    virtual ~InputOverlay() = default;
    // Whether a press at `position` (pixels from the lower-left) lands on the overlay.
    virtual bool TakesPointerAt(Vector2 position) const = 0;
    // Whether keys and typed text are the overlay's alone just now (a text field of it has the focus).
    virtual bool TakesKeyboard() const = 0;
    // Every event as it is reported; `shared` says whether the game gets it too.
    virtual void OnInput(const InputEvent& event, bool shared) = 0;
};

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
    // The wheel turned by `lines`; y > 0 is away from the user.
    void MouseWheel(Vector2 lines);
    // A key went down or up; a key held down that the device repeats is not reported again.
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Text typed, UTF-8, as the keyboard (and its layout) produced it.
    void TypeText(std::string_view text);

    // The overlay takes its events first until the connection goes; a later overlay comes before an earlier one.
    [[nodiscard]] ScopedConnection AddOverlay(InputOverlay& overlay);
    // Every raw event as it is reported through the calls above, before any overlay sees it, until the
    // connection goes: a recording of a play keeps them, and reporting them again through the same
    // calls at the same frames plays it back. What one call makes of another (the mouse's finger) is
    // not told twice.
    [[nodiscard]] ScopedConnection Observe(std::function<void(const InputEvent&)> observer);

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
    Vector2 WheelDelta() const { return wheel_; }
    bool KeyHeld(Key key) const { return keysHeld_.test(KeyIndex(key)); }
    bool KeyPressed(Key key) const { return keysPressed_.test(KeyIndex(key)); }
    bool KeyReleased(Key key) const { return keysReleased_.test(KeyIndex(key)); }
    const std::string& TextTyped() const { return text_; }

private:
    enum class EventKind : std::uint8_t { Down, Move, Up, Cancel, MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Wheel };
    struct Event {
        EventKind kind;
        RawFinger finger;
        int button;
        Vector2 position;
        Key key = Key::Unknown;
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    static std::size_t KeyIndex(Key key) {
        const auto index = static_cast<std::size_t>(key);
        return index < kKeyCount ? index : 0;
    }

    struct Reporting;
    // Tells the observers of a reported call, unless another call made it.
    void Tell(const InputEvent& event);
    // Tells the overlays; true when one of them took the event for itself.
    bool Offer(const InputEvent& event, bool shared);
    bool OverlayTakesPointerAt(Vector2 position) const;
    bool OverlayTakesKeyboard() const;
    // A move of a finger whose last queued event is a move too replaces it: only the last place counts.
    void QueueMove(EventKind kind, RawFinger finger, Vector2 position);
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
    Vector2 pointerQueued_;  // where the mouse is as of the last queued event
    unsigned held_ = 0;
    unsigned pressed_ = 0;
    unsigned released_ = 0;
    bool mouseActsAsTouch_ = true;
    Vector2 wheel_;
    std::bitset<kKeyCount> keysHeld_, keysPressed_, keysReleased_;
    std::string text_;        // typed this frame
    std::string queuedText_;  // typed since the last input step
    std::vector<InputOverlay*> overlays_;  // the latest first
    std::vector<std::pair<int, std::function<void(const InputEvent&)>>> observers_;  // by serial
    int nextObserver_ = 1;
    int reporting_ = 0;  // depth of reported calls under way: calls they make are not told
    std::vector<RawFinger> overlayFingers_;  // fingers that went down on an overlay
    unsigned overlayButtons_ = 0;            // likewise for the mouse's buttons
    std::bitset<kKeyCount> gameKeysDown_;    // keys down whose release the game is owed, as queued
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace engine
