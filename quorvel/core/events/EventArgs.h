#pragma once
// The argument records an event carries. A handler receives a pointer to the shared base, possibly
// none, and takes it as the record it expects with ArgsAs.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/math/Vector3.h"

namespace Quorvel::Managers::Events {

class EventArgs {
public:
    virtual ~EventArgs() = default;
};

class BoolArgs : public EventArgs {
public:
    static constexpr const char* kRecordName = "BoolArgs";
    explicit BoolArgs(bool value) : value(value) {}
    bool value;
};

class IntArgs : public EventArgs {
public:
    static constexpr const char* kRecordName = "IntArgs";
    explicit IntArgs(std::int32_t value) : value(value) {}
    std::int32_t value;
};

class CurrencyArgs : public EventArgs {
public:
    static constexpr const char* kRecordName = "CurrencyArgs";
    CurrencyArgs(std::int32_t currencyId, std::int32_t changeAmount, bool addIncrementally)
        : currencyId(currencyId), changeAmount(changeAmount), addIncrementally(addIncrementally) {}
    // Index into the currency manager's list.
    std::int32_t currencyId;
    std::int32_t changeAmount;
    // The counter counts up to the new balance instead of jumping to it.
    bool addIncrementally;
};

class LevelLoadedArgs : public EventArgs {
public:
    static constexpr const char* kRecordName = "LevelLoadedArgs";
    LevelLoadedArgs(std::int32_t tutorialLevelCount, std::int32_t totalLevelCount, bool shuffle, bool sceneMode,
                    bool useManagerSceneLightSettings)
        : tutorialLevelCount(tutorialLevelCount),
          totalLevelCount(totalLevelCount),
          shuffle(shuffle),
          sceneMode(sceneMode),
          useManagerSceneLightSettings(useManagerSceneLightSettings) {}
    std::int32_t tutorialLevelCount;
    std::int32_t totalLevelCount;
    bool shuffle;
    bool sceneMode;
    bool useManagerSceneLightSettings;
};

class Vector3Args : public EventArgs {
public:
    static constexpr const char* kRecordName = "Vector3Args";
    Vector3Args() = default;
    explicit Vector3Args(const engine::Vector3& vector) : x(vector.x), y(vector.y), z(vector.z) {}
    Vector3Args(float x, float y, float z) : x(x), y(y), z(z) {}

    // Overwrites x, y and z; raisers reuse one record per frame instead of making a new one.
    void FromVector(const engine::Vector3& vector) {
        x = vector.x;
        y = vector.y;
        z = vector.z;
    }
    void Reset() { x = y = z = 0.0f; }
    engine::Vector3 ToVector() {
        toVector3 = engine::Vector3(x, y, z);
        return toVector3;
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

private:
    engine::Vector3 toVector3;
};

// Thrown when a handler receives no record, or another record than the one it expects.
class WrongEventArgs : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// `args` as the record T; throws WrongEventArgs naming T when it is none or another record.
template <class T>
T& ArgsAs(EventArgs* args) {
    if (!args) throw WrongEventArgs(std::string("the event carries no record; a ") + T::kRecordName + " was expected");
    T* record = dynamic_cast<T*>(args);
    if (!record) throw WrongEventArgs(std::string("the event carries another record than the expected ") + T::kRecordName);
    return *record;
}

} // namespace Quorvel::Managers::Events
