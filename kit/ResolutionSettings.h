#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/QualitySettings.h"

namespace Tovik::HyperCasual {

/// Render-quality presets and the limits of the adaptive render resolution.
struct ResolutionSettings {
    /// The presets one of which is made active, chosen by the rendered size against their
    /// shadow-map resolution. A scene may give its own; these suit a portrait phone screen. "Low"
    /// (the small screens) takes one filtered shadow tap per pixel, the cheapest lit pixel.
    std::vector<engine::QualityPreset> renderPresets = {
        {"Low", 1, 1, 1024, 25, true, false},
        {"Medium", 1, 1, 2048, 35, true},
        {"High", 1, 1, 4096, 40, true},
    };
    /// Target rendering dpi of a new save record.
    float defaultRenderDpi = 250;
    /// Smallest rendered length of the shorter screen side, in pixels.
    int32_t minVmin = 480;
};

} // namespace Tovik::HyperCasual
