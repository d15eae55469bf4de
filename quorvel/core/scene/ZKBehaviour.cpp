#include "quorvel/core/scene/ZKBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Quorvel::Managers::Game {

std::vector<engine::Ref<ZKBehaviour>> ZKBehaviour::SceneComponents;
bool ZKBehaviour::LoggingOn = false;

void ZKBehaviour::Bind(engine::TypeBuilder<ZKBehaviour>& type) { type.Field("priorityLevel", &ZKBehaviour::priorityLevel); }

void ZKBehaviour::setLog(bool logOn) { LoggingOn = logOn; }

void ZKBehaviour::Initialize() {
    const std::vector<ZKBehaviour*> found = engine::World::Current().FindObjectsOfType<ZKBehaviour>(true);
    SceneComponents.assign(found.begin(), found.end());
    const ZKBehaviourComparer comparer;
    // Stable, so components of equal priority keep their hierarchy order from one load to the next.
    std::stable_sort(SceneComponents.begin(), SceneComponents.end(),
                     [&](const engine::Ref<ZKBehaviour>& x, const engine::Ref<ZKBehaviour>& y) {
                         return comparer.Compare(*x, *y) < 0;
                     });
    // A notification may destroy another level component or start a new pass; this one goes over the
    // components as found, and never calls one that has been destroyed.
    const std::vector<engine::Ref<ZKBehaviour>> components = SceneComponents;
    for (const engine::Ref<ZKBehaviour>& component : components) {
        ZKBehaviour* target = component.Get();
        if (!target) continue;
        if (LoggingOn)
            engine::Log::Info("Initializing :... " + target->ToString() + "-Priority:" +
                              std::to_string(target->priorityLevel));
        target->OnSceneLoadComplete();
    }
}

int ZKBehaviourComparer::Compare(const ZKBehaviour& x, const ZKBehaviour& y) const {
    if (x.priorityLevel > y.priorityLevel) return 1;
    if (x.priorityLevel < y.priorityLevel) return -1;
    return 0;
}

} // namespace Quorvel::Managers::Game
