/*
 * Keeps one table of layer names for the whole process and uses it to turn names into layer
 * numbers or bit masks and back. A layer without a name holds an empty string.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[LayerMask::kDefault] = "Default";
        n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // An empty name would otherwise match the first unnamed layer.
    if (name.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lower number wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Names()[size_t(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    Names()[size_t(layer)] = std::move(name);
}

// Unknown names add no bit; names of layers 0 and 3 give 1 | 8 = 9.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

} // namespace engine
