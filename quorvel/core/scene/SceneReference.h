#pragma once
// SceneReference: an authored reference to a scene by its build path, folders separated by "/" and
// ending in the file's name and extension ("scenes/Level1.scene").
//
//     "templateLevelScene": { "scenePath": "scenes/TemplateHost.scene" }

#include <string>

#include "engine/core/Fields.h"

namespace Quorvel::Utility {

class SceneReference {
public:
    static void Bind(engine::RecordBuilder<SceneReference>& record);

    SceneReference() = default;
    explicit SceneReference(std::string path) : scenePath(std::move(path)) {}

    const std::string& ScenePath() const { return scenePath; }
    void SetScenePath(std::string path) { scenePath = std::move(path); }
    operator const std::string&() const { return scenePath; }
    const std::string& ToString() const { return scenePath; }

    // Serialisation hooks of the authoring tools; the path needs no work at run time.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    friend bool operator==(const SceneReference&, const SceneReference&) = default;

private:
    std::string scenePath;
};

} // namespace Quorvel::Utility
