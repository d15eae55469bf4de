#pragma once
// Registers every gameplay type that authored scenes, templates and assets name, so that loading
// finds them by name before any instance exists. Call once at start-up, after the framework's own
// registration; calling again is harmless.

void RegisterGameplayTypes();
