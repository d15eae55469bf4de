/*
 * Vector3's angles, projection and text output. Movement, clamping and damping go through the same
 * detail helpers as Vector2, so a change there affects both types.
 */
#include "engine/math/Vector3.h"

#include <ostream>

#include "engine/math/VectorHelpers.h"

namespace engine {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    return detail::MoveTowards(current, target, maxDistanceDelta);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // atan2 keeps full precision for nearly parallel vectors, where acos of the dot product does not.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    // Only the side of the turn's plane that axis points to matters, not its length; an axis lying
    // in that plane gives a positive angle.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMagnitude = onNormal.SqrMagnitude();
    if (sqrMagnitude < Mathf::Epsilon) return zero;
    // Dividing by the squared length lets onNormal have any length above the cutoff: (3, 4, 0)
    // onto (2, 0, 0) scales by 6 / 4 = 1.5, giving (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMagnitude);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) { return detail::ClampMagnitude(v, maxLength); }

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace engine
