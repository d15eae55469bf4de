#pragma once
// Registers every gameplay type that authored scenes, templates and assets name, so that loading
// finds them by name before any instance exists, and the check each level must pass before it starts
// (FinishCheck.h). Call once at start-up, after the framework's own registration; calling again is
// harmless.

void RegisterGameplayTypes();
