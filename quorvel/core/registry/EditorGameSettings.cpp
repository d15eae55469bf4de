/*
 * Binds the settings asset's authored fields and gives the control kinds the names that files use
 * for them. Bind registers the enum first and then lists the fields, so controllerType can be
 * written as a word such as "Swerve".
 */
#include "quorvel/core/registry/EditorGameSettings.h"

#include "engine/core/Fields.h"

namespace Quorvel::Managers {

// A new enumerator needs a row here before an authored file can name it.
void RegisterControllerType() {
    engine::RegisterEnum<ControllerType>({{"None", ControllerType::None},
                                          {"Tap", ControllerType::Tap},
                                          {"HoldDown", ControllerType::HoldDown},
                                          {"Swipe", ControllerType::Swipe},
                                          {"Swerve", ControllerType::Swerve},
                                          {"HorizontalSwerve", ControllerType::HorizontalSwerve}});
}

} // namespace Quorvel::Managers

void EditorGameSettings::Bind(engine::TypeBuilder<EditorGameSettings>& type) {
    Quorvel::Managers::RegisterControllerType();
    type.Field("controllerType", &EditorGameSettings::controllerType)
        .Field("startFromGameScene", &EditorGameSettings::startFromGameScene)
        .Field("ActivateDebugger", &EditorGameSettings::ActivateDebugger)
        .Field("failPanelAppearTime", &EditorGameSettings::failPanelAppearTime)
        .Field("successPanelAppearTime", &EditorGameSettings::successPanelAppearTime);
}
