#pragma once
// GamePanel: the panel shown while a level is played: the level's number, the next level's number,
// the settings button and one counter per currency. At start-up it fades in and builds the counters
// from the catalogue's "CurrencyUI" template, one per currency in id order under `currencyParent`
// (which lays them out); the currency events and LevelLoaded keep them showing the balances.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "quorvel/ui/currency/CurrencyUI.h"
#include "quorvel/ui/menu/PanelManager.h"

namespace Quorvel::Managers::Menu {

class GamePanel : public PanelManager {
    ENGINE_OBJECT(GamePanel, PanelManager, "Quorvel.Managers.Menu.GamePanel")

public:
    static void Bind(engine::TypeBuilder<GamePanel>& type);

    // Shown when a level has loaded, hidden as soon as its outcome is known.
    engine::Ref<engine::SceneObject> settingsButton;
    // Either may be left unset.
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> nextLevelText;
    // currencyPanels[i] shows currency i.
    std::vector<engine::Ref<CurrencyUI>> currencyPanels;
    engine::Ref<engine::Transform> currencyParent;

    // Fades in, registers SpendMoney for CurrencySpent and CurrencyEarned and LevelLoaded, then builds
    // the counters. Without a "CurrencyUI" template it logs an error naming the key and builds none.
    void Initialize(const MainManager& registry) override;

    // A CurrencyArgs: the counter of its currency shows the balance after the change, counting when
    // addIncrementally is set. A currency with no counter is passed over.
    void SpendMoney(Events::EventArgs* cData);
    // "Level " + (stored "Level" + 1), the next number alone, the settings button shown, and every
    // counter set to its balance.
    void LevelLoaded(Events::EventArgs* args);

    // The counter of a currency, or none when there is no such counter.
    CurrencyUI* Counter(std::int32_t currencyId) const;
};

} // namespace Quorvel::Managers::Menu
