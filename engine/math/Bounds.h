#pragma once
// Axis-aligned 3D box given by its centre and extents (half its size): mesh bounds, culling, overlap
// tests. A box with a negative extent on an axis contains and intersects nothing.

#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // `size` is the full edge lengths; extents are half of them.
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    // Places the box on the two corners; expects min <= max on every axis.
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows the box just enough to hold `point`.
    constexpr void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
    }
    // Grows the box just enough to hold `other`.
    constexpr void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
    }
    // Grows the size by `amount` on every axis (half of it on each side).
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

    // Closed on every face: points on the surface are inside.
    constexpr bool Contains(const Vector3& point) const {
        const Vector3 min = Min();
        const Vector3 max = Max();
        return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y && min.z <= point.z &&
               point.z <= max.z;
    }
    // True when the boxes share a point; boxes that only touch intersect.
    constexpr bool Intersects(const Bounds& other) const {
        const Vector3 a = Min(), b = Max(), c = other.Min(), d = other.Max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z &&
               extents.x >= 0 && extents.y >= 0 && extents.z >= 0 && other.extents.x >= 0 && other.extents.y >= 0 &&
               other.extents.z >= 0;
    }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

// Writes centre and extents, for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, const Bounds& b);

} // namespace engine
