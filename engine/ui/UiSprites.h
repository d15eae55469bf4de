#pragma once
// The sprites the interface is made of, drawn in code: white shapes with soft, anti-aliased edges that
// an image tints to any colour. Rounded rectangles carry a border so sliced images stretch them to
// any size with the corners kept round. Each call makes a new texture and sprite in the asset store.

#include <string>

#include "engine/render/Sprite.h"

namespace engine::ui {

class UiSprites {
public:
    // A rounded rectangle `size` pixels square with corners of `radius`, sliced at the radius.
    static Sprite* RoundedRect(int size = 64, int radius = 24);
    // The same outline only, `thickness` pixels wide.
    static Sprite* RoundedFrame(int size = 64, int radius = 24, int thickness = 6);
    // A filled disc (a toggle's knob, a dot).
    static Sprite* Circle(int size = 64);
    // A ring `thickness` pixels wide (a joystick's ring).
    static Sprite* Ring(int size = 128, int thickness = 10);
    // A check mark.
    static Sprite* Checkmark(int size = 64);
    // A gear of eight teeth around a hole: the settings button's icon.
    static Sprite* Gear(int size = 96);
    // A coin: a disc with an inner ring, for currency counters.
    static Sprite* Coin(int size = 96);
    // A hand pointing up with its index finger, for tutorials that show where to touch.
    static Sprite* Hand(int size = 192);
    // A horizontal arrow with a rounded chevron head at the right, and with `bothEnds` at the left
    // too (drag left and right).
    static Sprite* Arrow(int size = 192, bool bothEnds = true);
    // A cross of two rounded strokes: something failed, or close.
    static Sprite* Cross(int size = 96);
    // A soft vertical shade from opaque at the bottom to clear at the top, for backdrops.
    static Sprite* Shade(int height = 64);

    // Writes every sprite above to `folder` as PNG files named after them; throws std::runtime_error
    // when one cannot be written.
    static void WriteAll(const std::string& folder);
};

} // namespace engine::ui
