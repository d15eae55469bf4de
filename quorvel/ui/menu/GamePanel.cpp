/*
 * Builds a row of currency counters and keeps them, along with the two level texts, in step with
 * the bus. Initialize registers the handlers and then clones the counters in list order, so a
 * counter's position in currencyPanels doubles as its currency id. The handlers take no balance
 * from an event: they fetch the current one from the currency data and push it into the counter
 * that Counter finds. LevelLoaded refreshes the whole row, while SpendMoney touches a single
 * counter.
 */
#include "quorvel/ui/menu/GamePanel.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/assets/AssetManager.h"
#include "quorvel/ui/Registry.h"

namespace Quorvel::Managers::Menu {

using Events::EventHandler;

void GamePanel::Bind(engine::TypeBuilder<GamePanel>& type) {
    type.Field("settingsButton", &GamePanel::settingsButton)
        .Field("levelText", &GamePanel::levelText)
        .Field("nextLevelText", &GamePanel::nextLevelText)
        .Field("currencyParent", &GamePanel::currencyParent);
}

// Uses the registry handed in rather than Registry(), since start-up is still under way. The
// handlers are registered before the counters are built, so the early return for a lacking
// template still leaves the level texts and the settings button working.
void GamePanel::Initialize(const MainManager& registry) {
    PanelManager::Initialize(registry);
    Appear(nullptr);

    Events::EventManager& bus = BusOf(registry, "GamePanel");
    bus.Register(EventTypes::CurrencySpent, EventHandler(*this, &GamePanel::SpendMoney), false);
    // Earning shares the handler of spending because SpendMoney shows the resulting balance and
    // never needs the direction of the change.
    bus.Register(EventTypes::CurrencyEarned, EventHandler(*this, &GamePanel::SpendMoney), false);
    bus.Register(EventTypes::LevelLoaded, EventHandler(*this, &GamePanel::LevelLoaded), false);

    const std::vector<Currencies::Currency>& currencies = CurrenciesOf(registry, "GamePanel").currencies;
    engine::Ref<AssetManager> catalogue = registry.AssetManager();
    // A lacking catalogue and a lacking template both end as null here and take the same logged
    // exit.
    const engine::SceneObject* counterTemplate = catalogue ? catalogue->GetTemplate("CurrencyUI") : nullptr;
    if (!counterTemplate) {
        engine::Log::Error("GamePanel: the asset catalogue has no template under the key \"CurrencyUI\"; no currency counters are built");
        return;
    }
    engine::Transform* parent = currencyParent.Get();
    if (!parent) throw engine::MissingReference("GamePanel on '" + GetName() + "': currencyParent is not set");
    for (const Currencies::Currency& currency : currencies) {
        engine::SceneObject* clone = engine::World::Current().Clone(*counterTemplate);
        clone->GetTransform().SetPositionAndRotation(parent->GetPosition(), parent->GetRotation());
        CurrencyUI* counter = clone->GetComponent<CurrencyUI>();
        if (!counter) {
            // The clone is already in the world at this point, so it is destroyed before the throw
            // to avoid leaving a stray object behind.
            engine::Object::Destroy(clone);
            throw engine::MissingReference("GamePanel: the \"CurrencyUI\" template carries no CurrencyUI");
        }
        // Appended once per currency with no gaps: the third currency lands at index 2, which is
        // what Counter relies on.
        currencyPanels.emplace_back(counter);
        clone->GetTransform().SetParent(parent, true);
        counter->Initialize(currency.currencyImage, currency.currencySign, currency.currencyAmount);
    }
}

CurrencyUI* GamePanel::Counter(std::int32_t currencyId) const {
    // With three counters, ids 0 to 2 pass, while -1 and 3 give null. When no counters were built,
    // each id gives null, so callers must check the result.
    if (currencyId < 0 || static_cast<std::size_t>(currencyId) >= currencyPanels.size()) return nullptr;
    return currencyPanels[static_cast<std::size_t>(currencyId)].Get();
}

void GamePanel::SpendMoney(Events::EventArgs* cData) {
    const Events::CurrencyArgs& change = Events::ArgsAs<Events::CurrencyArgs>(cData);
    const std::int32_t amount = CurrenciesOf(Registry(), "GamePanel").At(change.currencyId).currencyAmount;
    CurrencyUI* counter = Counter(change.currencyId);
    if (!counter) return;
    if (change.addIncrementally)
        counter->SetCurrencyIncremental(amount);
    else
        counter->SetCurrency(amount);
}

void GamePanel::LevelLoaded(Events::EventArgs*) {
    // In 64 bits: the stored level may be the largest int, and the texts count on from it.
    const std::int64_t level = engine::Prefs::GetInt("Level", 0);
    // A stored level of 0 gives "Level 1" and "2"; a stored 2147483647 gives "Level 2147483648"
    // and "2147483649".
    if (engine::ui::Text* text = levelText.Get()) text->SetText("Level " + std::to_string(level + 1));
    if (engine::ui::Text* text = nextLevelText.Get()) text->SetText(std::to_string(level + 2));
    engine::SceneObject* button = settingsButton.Get();
    if (!button) throw engine::MissingReference("GamePanel on '" + GetName() + "': settingsButton is not set");
    button->SetActive(true);
    const std::vector<Currencies::Currency>& currencies = CurrenciesOf(Registry(), "GamePanel").currencies;
    // Walks the currencies, not the counters, so a currency without a counter is skipped.
    for (std::size_t i = 0; i < currencies.size(); ++i)
        if (CurrencyUI* counter = Counter(static_cast<std::int32_t>(i))) counter->SetCurrency(currencies[i].currencyAmount);
}

} // namespace Quorvel::Managers::Menu
