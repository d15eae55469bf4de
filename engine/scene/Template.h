#pragma once
// Template: an authored object tree (a .template file) that scenes place and code clones. Its objects
// live in a hidden scene of their own: they get no notifications and no search finds them. A
// reference to the template from a field stands for its root object (or the root's component of the
// field's type).
//
//     { "object": { "name": "Coin", "components": [ ... ], "children": [ ... ] } }

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/scene/Json.h"

namespace engine {

class SceneObject;

class Template : public Asset {
    ENGINE_OBJECT(Template, Asset, "Engine.Template")

public:
    Template() = default;
    ~Template() override;

    // The tree's root; none before the template is built.
    SceneObject* Root() const;
    // The object or component with a file-local id, or none.
    Object* FindById(std::int64_t id) const;
    // The file-local id of an object or component of the tree, or 0.
    std::int64_t IdOf(const Object& object) const;

    // Builds the tree from a template document; throws LoadError naming `file`.
    void Build(const Json& document, const std::string& file);

private:
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::int64_t, Ref<Object>> ids_;
};

} // namespace engine
