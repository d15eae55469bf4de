#pragma once
// Registers the menu layer's types (menus, panels, counters, rewards, the transition, widgets) and the
// names files store its enumerations and eases by. Safe to call more than once.

namespace Quorvel {

void RegisterMenuTypes();

} // namespace Quorvel
