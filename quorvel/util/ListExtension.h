#pragma once
// List helpers: shuffle in place, swap two items, remove the first equal item.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Random.h"

namespace Quorvel::Extensions {

class ListExtension {
public:
    ListExtension() = delete;

    // Permutes the list in place with a Fisher-Yates pass from the back, drawing from the engine's
    // global generator: n - 1 draws for n items, none for 0 or 1. Returns the same list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int j = engine::Random::Range(0, n);
            --n;
            Swap(list, n, j);
        }
        return list;
    }

    // Exchanges the items at the two indices; throws std::out_of_range, swapping nothing, when either
    // is outside the list.
    template <class T>
    static void Swap(std::vector<T>& list, int indexA, int indexB) {
        CheckIndex(list.size(), indexA);
        CheckIndex(list.size(), indexB);
        using std::swap;
        swap(list[static_cast<std::size_t>(indexA)], list[static_cast<std::size_t>(indexB)]);
    }

    // Removes the first item equal to `objToRemove`, if there is one; returns `objToRemove` either way.
    template <class T>
    static T ZK_Remove(std::vector<T>& list, const T& objToRemove) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == objToRemove) {
                list.erase(it);
                break;
            }
        }
        return objToRemove;
    }

private:
    static void CheckIndex(std::size_t count, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= count)
            throw std::out_of_range("ListExtension.Swap: index " + std::to_string(index) + " is outside a list of " +
                                    std::to_string(count));
    }
};

} // namespace Quorvel::Extensions
