#pragma once
#include <cstdint>
#include <vector>

namespace Tovik::HyperCasual {

/// Render-quality presets and the limits of the adaptive render resolution.
struct ResolutionSettings {
    /// One render-quality preset of the scene.
    struct RenderPreset {
        int32_t mainLightShadowmapResolution = 2048;  ///< pixels
        int32_t msaaSampleCount = 1;                  ///< 1, 2 or 4
        float renderScale = 1;                        ///< fraction of the back buffer rendered
        bool supportsCameraOpaqueTexture = false;     ///< keeps an opaque copy of the camera image
    };

    std::vector<RenderPreset> renderPresets;
    /// Target rendering dpi of a new save record.
    float defaultRenderDpi = 250;
    /// Smallest rendered length of the shorter screen side, in pixels.
    int32_t minVmin = 480;
};

} // namespace Tovik::HyperCasual
