#pragma once
// The scenes the game cannot run without ("ManagerScene", "LevelLoaderScene"), loaded so that a file
// of theirs that is missing or damaged is reported as what it is: a damaged installation. Whatever a
// scene can do without (a sound, a picture) reads as none where it is used, with an error naming it
// (FieldInfo::whenBroken); anything else stops the load, and then the game cannot go on.

#include <string_view>

namespace Quorvel::Managers::Scene {

// Loads the scene beside the others at the start of the next frame, as SceneManager::LoadScene does.
// When it cannot load, the error says the installation is damaged and names the file at fault, and a
// notice on the screen tells the player so.
void LoadEssentialScene(std::string_view name);

} // namespace Quorvel::Managers::Scene
