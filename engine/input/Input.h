#pragma once
// Input: what the player's fingers and mouse do, as frame code reads it. The state changes once per
// frame, in the frame's input step, so every reader in a frame sees the same touches.
//
// Positions are pixels with the origin at the screen's lower-left corner and y upwards. On desktop
// the left mouse button acts as the first finger.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small and stable for the touch's life: the lowest number no other touch holds when it began.
    int fingerId = 0;
    Vector2 position;
    // How far the touch moved since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A key by its place on a US keyboard, whatever the layout prints on it: Backquote is the key left of 1.
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Enter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down, Backquote, Minus, Equals, LeftBracket, RightBracket, Backslash,
    Semicolon, Quote, Comma, Period, Slash, KeypadEnter,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftSuper, RightSuper,
    Count
};

class Input {
public:
    // Touches of this frame, the oldest first; ended and cancelled ones are listed for one frame.
    static int TouchCount();
    // The touch at `index` (0 is the first finger); an index outside 0..TouchCount()-1 throws
    // std::out_of_range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // The primary pointer: the mouse on desktop, the first finger on a touch screen; z is 0.
    static Vector3 MousePosition();
    // Mouse buttons: 0 left, 1 right, 2 middle. Held now / pressed this frame / released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The wheel's turn this frame, in lines; y > 0 is away from the user.
    static Vector2 MouseScrollDelta();

    // Keys: held now / went down this frame / came up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // The text typed this frame, UTF-8.
    static const std::string& InputString();
};

} // namespace engine
