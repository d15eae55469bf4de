/*
 * Works out what is owned and worn from the preferences on every call and caches nothing, so
 * separate RunnerShop objects agree. Pick is the path that changes them: it spends the price,
 * stores the name as owned, stores it as worn, then applies the colour. Colours are stored by
 * name, so reordering the authored list keeps purchases, though whichever colour comes first is
 * owned.
 */
#include "game/gameplay/shop/RunnerShop.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/events/EventRunner.h"
#include "quorvel/core/registry/MainManager.h"

namespace {

// More than any shop will sell: a longer stored list is not ours.
constexpr std::size_t kMostStored = 1000;
// Compared with the string's size before parsing, so an overlong text is never parsed.
constexpr std::size_t kLongestStored = 64 * 1024;

} // namespace

std::vector<std::string> RunnerShop::OwnedNames() const {
    std::vector<std::string> names;
    const std::string stored = engine::Prefs::GetString(kOwnedKey);
    if (stored.empty()) return names;
    // With exceptions off, a parse error gives a discarded value. Overlong text is given the same
    // value, and as neither is an array, both end in the warning below.
    const nlohmann::json list = stored.size() <= kLongestStored ? nlohmann::json::parse(stored, nullptr, false)
                                                                 : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!list.is_array() || list.size() > kMostStored) {
        engine::Log::Warning(fmt::format("RunnerShop: the stored \"{}\" is not a list of colour names; only the first "
                                         "colour counts as owned",
                                         kOwnedKey));
        return names;
    }
    // Entries that are not strings are skipped and the others kept.
    for (const nlohmann::json& name : list)
        if (name.is_string()) names.push_back(name.get<std::string>());
    return names;
}

// Replaces the whole list, so the caller must pass the earlier names along with a new one.
void RunnerShop::Store(const std::vector<std::string>& owned) const {
    engine::Prefs::SetString(kOwnedKey, nlohmann::json(owned).dump());
}

bool RunnerShop::Owned(std::size_t index) const {
    if (index >= colours_.colours.size()) return false;
    if (index == 0) return true;
    const std::vector<std::string> owned = OwnedNames();
    return std::find(owned.begin(), owned.end(), colours_.colours[index].name) != owned.end();
}

std::size_t RunnerShop::Worn() const {
    const int index = colours_.IndexOf(engine::Prefs::GetString(kWornKey));
    // Testing for above 0 before the cast also rules out the -1 of an unknown name, which would
    // turn into a huge index.
    return index > 0 && Owned(static_cast<std::size_t>(index)) ? static_cast<std::size_t>(index) : 0;
}

int RunnerShop::Balance() const {
    const Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    Quorvel::Managers::CurrencyManager* currencies = registry ? registry->CurrencyManager().Get() : nullptr;
    return currencies ? currencies->At(colours_.currencyId).currencyAmount : 0;
}

RunnerShop::Result RunnerShop::Pick(std::size_t index) {
    if (index >= colours_.colours.size())
        throw std::out_of_range(fmt::format("RunnerShop: colour {} of {}", index, colours_.colours.size()));
    const RunnerColour& colour = colours_.colours[index];
    Result result;
    if (!Owned(index)) {
        const int balance = Balance();
        // The spend is tried only when the balance covers the price, and a refusal by either
        // leaves the preferences untouched. With a price of 60 and a balance of 45 the message
        // says 15 more to go.
        if (balance < colour.price ||
            !Quorvel::Managers::Events::EventRunner::SpendCurrency(colours_.currencyId, colour.price, true)) {
            result.outcome = Outcome::TooDear;
            result.message = fmt::format("{} costs {} coins: {} more to go", colour.name, colour.price,
                                         colour.price - std::max(0, balance));
            return result;
        }
        // Reached only once the price is spent. The list is read back whole, so names no longer
        // authored survive the rewrite.
        std::vector<std::string> owned = OwnedNames();
        owned.push_back(colour.name);
        Store(owned);
        result.outcome = Outcome::Bought;
        result.message = fmt::format("{} is yours!", colour.name);
    } else {
        result.message = fmt::format("{} it is", colour.name);
    }
    // Must follow Store and precede Apply: Apply asks Worn, which reads this key and falls back to
    // the first colour if the name is not yet owned.
    engine::Prefs::SetString(kWornKey, colour.name);
    Apply();
    return result;
}

void RunnerShop::Apply() const {
    if (engine::Material* material = colours_.body.Get()) material->SetMainColor(colours_.colours[Worn()].color);
}
