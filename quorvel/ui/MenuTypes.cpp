/*
 * Fills the engine's tables for the menu layer: first the names and values of three enumerations,
 * then one registration for each component type. Each enum entry pairs a name with its value, so
 * renaming an entry here breaks the match with data stored under the old name.
 */
#include "quorvel/ui/MenuTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/Ease.h"
#include "quorvel/ui/currency/CurrencyDrop.h"
#include "quorvel/ui/currency/CurrencyUI.h"
#include "quorvel/ui/currency/IncrementText.h"
#include "quorvel/ui/menu/GamePanel.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/menu/OutcomePanels.h"
#include "quorvel/ui/panels/SettingsPanel.h"
#include "quorvel/ui/panels/TutorialPanel.h"
#include "quorvel/ui/panels/ZKButton.h"
#include "quorvel/ui/panels/ZKToggle.h"
#include "quorvel/ui/transition/LooneyToonsScript.h"
#include "quorvel/ui/widgets/ZKDebuggerCanvas.h"
#include "quorvel/ui/widgets/Widgets.h"

namespace Quorvel {

void RegisterMenuTypes() {
    engine::EnumInfo& eases = engine::EnumTable<engine::Ease>();
    // This table is filled in place, so without the clear a second call would append every ease
    // again.
    eases.values.clear();
    // The loop index serves as the stored value, so the eases must be numbered from 0 to
    // kEaseCount - 1 without gaps.
    for (int i = 0; i < engine::kEaseCount; ++i)
        eases.values.emplace_back(std::string(engine::EaseName(static_cast<engine::Ease>(i))), i);
    engine::RegisterEnum<CurrencyDropElement>(
        {{"Dollar", CurrencyDropElement::Dollar}, {"Diamond", CurrencyDropElement::Diamond}, {"Coin", CurrencyDropElement::Coin}});
    // These entries are written by hand, unlike the eases, so a new anchor has no name until it is
    // added here.
    engine::RegisterEnum<Anchors>({{"TopLeft", Anchors::TopLeft}, {"TopMid", Anchors::TopMid},
                                   {"TopRight", Anchors::TopRight}, {"MidLeft", Anchors::MidLeft},
                                   {"Middle", Anchors::Middle}, {"MidRight", Anchors::MidRight},
                                   {"BottomLeft", Anchors::BottomLeft}, {"BottomMid", Anchors::BottomMid},
                                   {"BottomRight", Anchors::BottomRight}});

    using namespace Quorvel::Managers;
    // Names are looked up in Quorvel and, through the directive above, in Quorvel::Managers, which
    // is why Menu::GamePanel needs no longer prefix.
    engine::RegisterType<MenuManager>();
    engine::RegisterType<Menu::GamePanel>();
    engine::RegisterType<Menu::FailPanel>();
    engine::RegisterType<Menu::WinPanel>();
    engine::RegisterType<Menu::LoadingPanel>();
    engine::RegisterType<Menu::CurrencyUI>();
    engine::RegisterType<SettingsPanel>();
    engine::RegisterType<TutorialPanel>();
    engine::RegisterType<ZKToggle>();
    engine::RegisterType<ZKButton>();
    engine::RegisterType<IncrementText>();
    engine::RegisterType<LooneyToonsScript>();
    engine::RegisterType<CurrencyDropManager>();
    engine::RegisterType<CurrencyDropText>();
    engine::RegisterType<CurrencyDropElementController>();
    engine::RegisterType<Utility::Debugger::ZKDebuggerCanvas>();
    engine::RegisterType<ZKDebuggerProgress>();
    engine::RegisterType<Utility::FPSText>();
    engine::RegisterType<Utility::FillPanel>();
    engine::RegisterType<SafeArea>();
}

} // namespace Quorvel
