#include <algorithm>
#include <cmath>

#include "kit/SystemService.h"

// The adaptive render resolution of the service. First form: the render scale follows the
// requested dpi with the shorter side held at minVmin; choosing a render preset, the back-buffer
// size and the quality step come with the renderer's quality presets.

namespace Tovik::HyperCasual {

int32_t SystemService::ScreenWidth() const { return int32_t(std::ceil(renderScale * float(physicalWidth))); }
int32_t SystemService::ScreenHeight() const { return int32_t(std::ceil(renderScale * float(physicalHeight))); }
float SystemService::ScreenDpi() const { return physicalDpi * renderScale; }

float SystemService::UpdateResolution(float dpi, int32_t msaa) {
    if (physicalDpi <= 0 || physicalWidth <= 0 || physicalHeight <= 0) return dpi;
    float w = float(physicalWidth), h = float(physicalHeight);
    float scale = dpi / physicalDpi;
    float sw = scale * w, sh = scale * h;
    float minVmin = float(resolutionSettings.minVmin);
    if (std::min(sw, sh) < minVmin) scale = sw < sh ? minVmin / w : minVmin / h;
    renderScale = std::min(scale, 1.0f);
    return physicalDpi * renderScale;
}

void SystemService::TryChangeResolution(float avgFrameTime) {}

} // namespace Tovik::HyperCasual
