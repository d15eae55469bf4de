#pragma once
// EditorGameSettings: the game's settings asset, kept in the resource folder "Managers". The
// bootstrap refuses to start without one there.
//
//     { "type": "EditorGameSettings", "fields": { "controllerType": "Swerve", "failPanelAppearTime": 1.5 } }

#include "engine/scene/DataAsset.h"
#include "quorvel/core/registry/ControllerType.h"

class EditorGameSettings : public engine::DataAsset {
    ENGINE_OBJECT(EditorGameSettings, engine::DataAsset, "EditorGameSettings")

public:
    static void Bind(engine::TypeBuilder<EditorGameSettings>& type);

    Quorvel::Managers::ControllerType controllerType = Quorvel::Managers::ControllerType::None;
    // Kept for the asset's stored form; nothing reads them.
    bool startFromGameScene = false;
    bool ActivateDebugger = false;
    // Seconds between the level's outcome and its panel.
    float failPanelAppearTime = 0.0f;
    float successPanelAppearTime = 0.0f;
};
