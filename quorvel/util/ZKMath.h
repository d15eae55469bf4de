#pragma once
// Small math helpers: a clamped remap between ranges and a nearest-object search.

#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Quorvel::Utility {

class ZKMath {
public:
    ZKMath() = delete;

    // Maps currentValue from the range x1..y1 onto x2..y2, clamped to the target range; a source
    // range of zero width gives x2.
    static float Remap(float currentValue, float x1, float y1, float x2, float y2);

    // The element whose scene object is nearest to `position`; the lower index wins a tie. Throws
    // std::out_of_range for an empty list and engine::MissingReference for an element that is none.
    template <class T>
    static T* FindClosest(const engine::Vector3& position, const std::vector<T*>& objects) {
        return Closest<T>(position, objects.size(), [&](std::size_t i) { return objects[i]; });
    }
    template <class T>
    static T* FindClosest(const engine::Vector3& position, const std::vector<engine::Ref<T>>& objects) {
        return Closest<T>(position, objects.size(), [&](std::size_t i) { return objects[i].Get(); });
    }

private:
    template <class T, class At>
    static T* Closest(const engine::Vector3& position, std::size_t count, At at) {
        if (count == 0) throw std::out_of_range("ZKMath.FindClosest: the list is empty");
        T* best = Checked(at(0));
        float bestDistance = engine::Vector3::Distance(best->GetTransform().GetPosition(), position);
        for (std::size_t i = 1; i < count; ++i) {
            T* candidate = Checked(at(i));
            const float distance = engine::Vector3::Distance(candidate->GetTransform().GetPosition(), position);
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    }
    template <class T>
    static T* Checked(T* element) {
        if (!element) throw engine::MissingReference("ZKMath.FindClosest: an element of the list is missing");
        return element;
    }
};

} // namespace Quorvel::Utility
