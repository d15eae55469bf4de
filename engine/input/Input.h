#pragma once
// Input: what the player's fingers and mouse do, as frame code reads it. The state changes once per
// frame, in the frame's input step, so every reader in a frame sees the same touches.
//
// Positions are pixels with the origin at the screen's lower-left corner and y upwards. On desktop
// the left mouse button acts as the first finger.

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
};

} // namespace engine
