#pragma once
// Axis-aligned 2D rectangle given by its minimum corner (x, y) and its size, e.g. screen regions
// and touch zones. A rect with a negative width or height contains and overlaps nothing.

#include <iosfwd>

#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    // The rect spanning the two corners; expects xMin <= xMax and yMin <= yMax.
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open on both axes: the minimum edges are inside, the maximum edges are not, so rects that
    // tile the screen claim each touch exactly once.
    constexpr bool Contains(const Vector2& point) const {
        return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
    }
    // True when the interiors intersect; rects that only share an edge do not overlap, and neither
    // do empty ones.
    constexpr bool Overlaps(const Rect& other) const {
        return width > 0.0f && height > 0.0f && other.width > 0.0f && other.height > 0.0f &&
               other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

// Writes the components in parentheses, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Rect& r);

} // namespace engine
