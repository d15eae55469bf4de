#pragma once
// The helpers that Vector2 and Vector3 share, written once for any vector with +, -, scaling,
// SqrMagnitude and a static Dot. Used by the vectors' sources only.

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::detail {

template <class V>
V MoveTowards(const V& current, const V& target, float maxDistanceDelta) {
    const V delta = target - current;
    const float sqrDistance = delta.SqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

template <class V>
V ClampMagnitude(const V& v, float maxLength) {
    const float sqrMagnitude = v.SqrMagnitude();
    if (sqrMagnitude <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrMagnitude) * maxLength;
}

template <class V>
V SmoothDamp(const V& current, const V& target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // With no time passing the overshoot guard below would divide zero by zero.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = ClampMagnitude(change, maxChange);
    const V clampedTarget = current - change;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    V output = clampedTarget + (change + temp) * exp;
    if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

} // namespace engine::detail
