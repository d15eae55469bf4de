#pragma once
// The registry's members that hold nothing yet: places kept for services the game may grow into.

#include "engine/core/Component.h"
#include "engine/scene/DataAsset.h"

class ShopManager : public engine::DataAsset {
    ENGINE_OBJECT(ShopManager, engine::DataAsset, "ShopManager")
};

// The registry never makes one.
class UtilityManager {
public:
    void Initialize() {}
};

class MobileInputManager : public engine::Component {
    ENGINE_OBJECT(MobileInputManager, engine::Component, "MobileInputManager")
};

namespace Quorvel::Utility {

// Made with each bootstrap.
class RemoteConfigManager {};

} // namespace Quorvel::Utility
