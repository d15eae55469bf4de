/*
 * Keeps one table of 32 strings, built on first use, which every lookup reads and SetLayerName
 * alone changes. Numbers index it directly, while names are found by a scan upward from layer 0,
 * and masks are built from that same scan.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <stdexcept>

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> defaults;
        defaults[Layers::kDefault] = "Default";
        defaults[Layers::kIgnoreRaycast] = "Ignore Raycast";
        defaults[4] = "Water";
        defaults[5] = "UI";
        return defaults;
    }();
    return names;
}

} // namespace

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // unnamed one, which is layer 1 by default.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < kCount; ++layer)
        if (names[static_cast<std::size_t>(layer)] == name) return layer;
    return -1;
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount)
        throw std::invalid_argument("Layer " + std::to_string(layer) + " is outside 0..31");
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask.value |= 1u << layer;
    return mask;
}

} // namespace engine
