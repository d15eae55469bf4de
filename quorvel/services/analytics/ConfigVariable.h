#pragma once
// Remote-configured variables: data assets holding one authored value each, which a
// RemoteConfigGetter asks to refresh themselves from the remote configuration. No remote
// configuration service backs them, so a refresh keeps the authored value.

#include <cstdint>
#include <string>

#include "engine/scene/DataAsset.h"

namespace Quorvel::Utility {

class ConfigVariable : public engine::DataAsset {
    ENGINE_OBJECT(ConfigVariable, engine::DataAsset, "Quorvel.Utility.ConfigVariable")

public:
    static void Bind(engine::TypeBuilder<ConfigVariable>& type);

    // The variable's name in the remote configuration.
    std::string name;

    // Replaces the value with the remote one.
    virtual void GetFromRemote() = 0;
};

class BoolVariable : public ConfigVariable {
    ENGINE_OBJECT(BoolVariable, ConfigVariable, "Quorvel.Utility.BoolVariable")

public:
    static void Bind(engine::TypeBuilder<BoolVariable>& type);
    bool value = false;
    void GetFromRemote() override;
};

class FloatVariable : public ConfigVariable {
    ENGINE_OBJECT(FloatVariable, ConfigVariable, "Quorvel.Utility.FloatVariable")

public:
    static void Bind(engine::TypeBuilder<FloatVariable>& type);
    float value = 0.0f;
    void GetFromRemote() override;
};

class IntVariable : public ConfigVariable {
    ENGINE_OBJECT(IntVariable, ConfigVariable, "Quorvel.Utility.IntVariable")

public:
    static void Bind(engine::TypeBuilder<IntVariable>& type);
    std::int32_t value = 0;
    void GetFromRemote() override;
};

} // namespace Quorvel::Utility
