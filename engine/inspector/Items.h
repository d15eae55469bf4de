#pragma once
// The items the inspector drew this frame, by name (see Inspector::FindItem), and the heap counter
// behind its frame figures.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/inspector/Inspector.h"

namespace engine::inspector {

class ItemLog {
public:
    void Clear() { items_.clear(); }
    // The last item drawn, when its middle can be seen; an earlier item of the same name stays.
    void Note(std::string_view name, std::string text = {});
    // An item at a rectangle in ImGui's pixels (from the top-left).
    void NoteAt(std::string_view name, float x, float y, float width, float height, std::string text = {});
    const InspectorItem* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, InspectorItem>> items_;
};

// Heap allocations made by the program so far (the inspector's library counts them).
long HeapAllocationsSoFar();

} // namespace engine::inspector
