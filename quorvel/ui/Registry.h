#pragma once
// What the menu layer reads from the service registry, checked: each throws engine::MissingReference
// naming `who` and the missing piece, so an unset service ends the operation with a clear log line.
//
// Start-up hands the registry down (Initialize(registry)), since the registry is still waking then and
// MainManager::Instance() would not find it; reactions later in the run look it up with Registry().

#include <string_view>

#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/registry/EditorGameSettings.h"

namespace Quorvel::Managers {

class AssetManager;
class CurrencyManager;
class MainManager;
class MenuManager;
class SettingsManager;

namespace Menu {

// MainManager::Instance(), for reactions after start-up.
MainManager& Registry();
Events::EventManager& BusOf(const MainManager& registry, std::string_view who);
EditorGameSettings& GameSettingsOf(const MainManager& registry, std::string_view who);
Managers::CurrencyManager& CurrenciesOf(const MainManager& registry, std::string_view who);
Managers::SettingsManager& SettingsOf(const MainManager& registry, std::string_view who);
Managers::MenuManager& MenuOf(const MainManager& registry, std::string_view who);

} // namespace Menu
} // namespace Quorvel::Managers
