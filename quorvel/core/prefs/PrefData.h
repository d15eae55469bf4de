#pragma once
// The typed entries of a PrefsManager: a store key with an authored default, and a cached copy of the
// value. Reading an entry reads the cache; setting it writes the cache, then the preferences store.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

class PrefIntData {
public:
    // The store key.
    std::string PrefName;
    // What the entry starts with on a device that has no value under PrefName.
    std::int32_t DefaultValue = 0;

    static void Bind(engine::RecordBuilder<PrefIntData>& record);

    // The cached value; 0 until the entry is initialised or set.
    std::int32_t val() const { return _val; }
    // Sets the cache, then the store under PrefName; throws engine::PrefsError when the store fails.
    void val(std::int32_t value);
    void SetInt(std::int32_t value) { val(value); }
    std::int32_t GetIntValue() const { return _val; }

private:
    std::int32_t _val = 0;
};

class PrefFloatData {
public:
    std::string PrefName;
    float DefaultValue = 0.0f;

    static void Bind(engine::RecordBuilder<PrefFloatData>& record);

    float val() const { return _val; }
    void val(float value);
    void SetFloat(float value) { val(value); }
    float GetFloatValue() const { return _val; }

private:
    float _val = 0.0f;
};

class PrefStringData {
public:
    std::string PrefName;
    std::string DefaultValue;

    static void Bind(engine::RecordBuilder<PrefStringData>& record);

    const std::string& val() const { return _val; }
    void val(std::string_view value);
    void SetString(std::string_view value) { val(value); }
    const std::string& GetStringValue() const { return _val; }

private:
    std::string _val;
};
