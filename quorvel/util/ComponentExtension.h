#pragma once
// Component helpers.

#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Quorvel::Extensions {

class ComponentExtension {
public:
    ComponentExtension() = delete;

    // Every T on the component's scene object and its active descendants, depth first, except the
    // first one found (normally the object's own). Throws std::length_error when none is found.
    template <class T>
    static std::vector<T*> GetComponentsInChildrensWithoutParent(const engine::Component& component) {
        std::vector<T*> found;
        component.GetSceneObject().GetComponentsInChildren(found, false);
        if (found.empty())
            throw std::length_error("GetComponentsInChildrensWithoutParent: no " + T::StaticType().Name() + " on " +
                                    component.GetSceneObject().GetName() + " or its children");
        found.erase(found.begin());
        return found;
    }
};

} // namespace Quorvel::Extensions
