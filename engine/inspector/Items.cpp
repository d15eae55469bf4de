/*
 * Records what was drawn under a name and finds it again: Note measures ImGui's last item, and
 * NoteAt drops hidden ones and appends the rest in drawing order.
 */
#include "engine/inspector/Items.h"

#include <imgui.h>

namespace engine::inspector {

void ItemLog::NoteAt(std::string_view name, float x, float y, float width, float height, std::string text) {
    // Its middle in view, where a click reaches it.
    const ImVec2 middle(x + width * 0.5f, y + height * 0.5f);
    if (!ImGui::IsRectVisible(ImVec2(middle.x - 0.5f, middle.y - 0.5f), ImVec2(middle.x + 0.5f, middle.y + 0.5f))) return;
    const float screen = ImGui::GetIO().DisplaySize.y;
    // ImGui counts down from the top, Rect up from the bottom: y 20, height 30 on a 600-pixel
    // screen gives 550.
    items_.emplace_back(std::string(name), InspectorItem{Rect(x, screen - y - height, width, height), std::move(text)});
}

void ItemLog::Note(std::string_view name, std::string text) {
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    NoteAt(name, min.x, min.y, max.x - min.x, max.y - min.y, std::move(text));
}

const InspectorItem* ItemLog::Find(std::string_view name) const {
    // The first of a name wins; the pointer holds until the list next changes.
    for (const auto& [named, item] : items_)
        if (named == name) return &item;
    return nullptr;
}

std::vector<std::string> ItemLog::Names() const {
    std::vector<std::string> names;
    names.reserve(items_.size());
    for (const auto& entry : items_) names.push_back(entry.first);
    return names;
}

} // namespace engine::inspector
