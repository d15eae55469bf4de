#include "engine/scene/Template.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Serializer.h"

namespace engine {

// The tree was never notified, so it goes without notifications too: it may outlive the world it was
// built in, when an asset outlasts its app.
Template::~Template() = default;

SceneObject* Template::Root() const {
    return scene_ && !scene_->RootObjects().empty() ? scene_->RootObjects().front() : nullptr;
}

Object* Template::FindById(std::int64_t id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.Get();
}

std::int64_t Template::IdOf(const Object& object) const {
    for (const auto& [id, ref] : ids_)
        if (ref.Get() == &object) return id;
    return 0;
}

void Template::Build(const Json& document, const std::string& file) {
    scene_ = std::make_unique<Scene>(World::Current(), AssetName(file), file, 0);
    scene_->template_ = true;
    ids_ = BuildTemplate(document, *scene_, file).ids;
}

} // namespace engine
