#pragma once
// Signed distances to flat shapes, in pixels and negative inside, and how much of a pixel an edge
// covers: what the interface's sprites (UiSprites) and the tools' pictures are drawn from, with
// soft, anti-aliased edges at any size.

#include <algorithm>
#include <cmath>

namespace engine::ui::shape {

// A box centred at (cx, cy) with half sizes hx, hy and corners rounded by `radius`.
inline float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    const float qx = std::abs(x - cx) - (hx - radius), qy = std::abs(y - cy) - (hy - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The distance to the segment from a to b; less half a width, the signed distance to a round-ended stroke.
inline float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float length = vx * vx + vy * vy;
    const float t = length > 0.0f ? std::clamp(((px - ax) * vx + (py - ay) * vy) / length, 0.0f, 1.0f) : 0.0f;
    const float dx = px - (ax + vx * t), dy = py - (ay + vy * t);
    return std::sqrt(dx * dx + dy * dy);
}

// The part of a pixel whose centre lies at signed distance `d` from an edge that the shape covers:
// 1 well inside, 0 well outside, a ramp one pixel wide between.
inline float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

} // namespace engine::ui::shape
