#pragma once
// ScreenNotice: a message over everything else on the screen, for when the game cannot go on and the
// player must be told why (no level can be played, the installation is damaged). A dimmed backdrop
// covers the screen; a heading and a line of explanation stand in its middle, in the game's type.

#include <string>

#include "engine/core/SceneObject.h"

namespace Quorvel::UI {

// Puts the notice on the screen, as a root of the active scene named "ScreenNotice" drawn above every
// other canvas, and returns it. A notice already shown is replaced.
engine::SceneObject* ShowScreenNotice(const std::string& heading, const std::string& explanation);

} // namespace Quorvel::UI
