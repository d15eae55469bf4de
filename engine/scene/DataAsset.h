#pragma once
// DataAsset: the base of authored settings objects (a .asset file: its type and its fields). Every
// path is loaded once and shared (see Resources); a type derives, declares itself with
// ENGINE_OBJECT and registers its fields in its Bind.
//
//     { "type": "EditorGameSettings", "fields": { "controllerType": "Swerve", "failPanelAppearTime": 1.5 } }

#include "engine/core/Asset.h"

namespace engine {

class DataAsset : public Asset {
    ENGINE_OBJECT(DataAsset, Asset, "Engine.DataAsset")
};

} // namespace engine
