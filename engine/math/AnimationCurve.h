#pragma once
// AnimationCurve: a value over time given by keyframes, each with a value and the slopes with which
// the curve enters and leaves it. Between two keys the curve is the cubic Hermite segment of their
// values and tangents; before the first key and after the last it holds their values.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys must be in ascending time; keys with equal times make a jump.
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The same value everywhere between the two times.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A smooth start and stop from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    // Inserts a key in time order and returns its index.
    int AddKey(const Keyframe& key);
    int Length() const { return static_cast<int>(keys.size()); }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    std::vector<Keyframe> keys;
};

} // namespace engine
