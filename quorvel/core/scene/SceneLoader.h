#pragma once
// SceneLoader: a start-up component that replaces every loaded scene with one of its authored scenes,
// chosen by the stored "Level": entry "Level" modulo their number, or the first without the key.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Quorvel::Utility {

class SceneLoader : public engine::Component {
    ENGINE_OBJECT(SceneLoader, engine::Component, "Quorvel.Utility.SceneLoader")

public:
    static void Bind(engine::TypeBuilder<SceneLoader>& type);

    // Authored: scene names or paths, indexed by level.
    std::vector<std::string> sceneNames;

    // Asks for the chosen scene in single mode; with no names it throws std::out_of_range.
    void Start() override;
};

} // namespace Quorvel::Utility
