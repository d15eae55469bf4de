/*
 * Vector2's angle measurements and text output, plus thin forwards to the detail helpers that
 * Vector3 also calls, so both vector types share one movement and clamping logic.
 */
#include "engine/math/Vector2.h"

#include <ostream>

#include "engine/math/VectorHelpers.h"

namespace engine {

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return detail::MoveTowards(current, target, maxDistanceDelta);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // atan2 keeps full precision for nearly parallel vectors, where acos of the dot product does not.
    const float cross = from.x * to.y - from.y * to.x;
    // Dropping the cross product's sign keeps the result unsigned: (1, 0) to (0, -1) has cross -1
    // and dot 0, giving 90.
    return std::atan2(Mathf::Abs(cross), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    const float angle = Angle(from, to);
    // The same pair gives -90 here; exactly opposite vectors have cross 0 and so give +180.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) { return detail::ClampMagnitude(v, maxLength); }

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << '(' << v.x << ", " << v.y << ')'; }

} // namespace engine
