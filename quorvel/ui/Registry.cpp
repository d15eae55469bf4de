/*
 * The service getters each read one pointer from the registry they are given and pass it through
 * Checked, which hands back a reference or throws, so callers need no null test of their own.
 */
#include "quorvel/ui/Registry.h"

#include <string>

#include "quorvel/core/currency/CurrencyManager.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/core/settings/SettingsManager.h"
#include "quorvel/ui/menu/MenuManager.h"

namespace Quorvel::Managers::Menu {
namespace {

template <class T>
T& Checked(T* service, std::string_view who, const char* what) {
    // For a missing menu asked for by the drop manager the text reads "CurrencyDropManager: the
    // registry has no menuManager".
    if (!service) throw engine::MissingReference(std::string(who) + ": the registry has no " + what);
    return *service;
}

} // namespace

// The instance is dereferenced untested, so call this only once the registry has woken.
MainManager& Registry() { return *MainManager::Instance(); }

Events::EventManager& BusOf(const MainManager& registry, std::string_view who) {
    return Checked(registry.EventManager(), who, "event bus");
}

EditorGameSettings& GameSettingsOf(const MainManager& registry, std::string_view who) {
    return Checked(registry.EditorGameSettings().Get(), who, "editorGameSettings");
}

Managers::CurrencyManager& CurrenciesOf(const MainManager& registry, std::string_view who) {
    return Checked(registry.CurrencyManager().Get(), who, "currencyManager");
}

Managers::SettingsManager& SettingsOf(const MainManager& registry, std::string_view who) {
    return Checked(registry.SettingsManager().Get(), who, "settingsManager");
}

Managers::MenuManager& MenuOf(const MainManager& registry, std::string_view who) {
    return Checked(registry.MenuManager().Get(), who, "menuManager");
}

} // namespace Quorvel::Managers::Menu
