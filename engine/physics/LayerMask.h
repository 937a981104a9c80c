#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Names of the 32 object layers and bit masks over them (layer n is bit 1 << n).
class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    /// The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" for an unnamed one).
    static const std::string& LayerToName(int layer);
    /// Names a layer (game start-up); an empty name frees it.
    static void SetLayerName(int layer, std::string name);
    /// The mask of every named layer given (unknown names are skipped).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
