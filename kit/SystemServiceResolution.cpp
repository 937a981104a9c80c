#include <algorithm>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "kit/KitText.h"
#include "kit/SystemService.h"

// The adaptive render resolution: a rendering dpi and a sample count, stored in the kit's record,
// applied through one of the render-quality presets, and stepped once per level by the measured
// frame time.

namespace Tovik::HyperCasual {

int32_t SystemService::ScreenWidth() const { return int32_t(std::ceil(renderScale * float(physicalWidth))); }
int32_t SystemService::ScreenHeight() const { return int32_t(std::ceil(renderScale * float(physicalHeight))); }
float SystemService::ScreenDpi() const { return physicalDpi * renderScale; }

float SystemService::UpdateResolution(float dpi, int32_t msaa) {
    if (physicalDpi <= 0 || physicalWidth <= 0 || physicalHeight <= 0) return dpi;
    const float w = float(physicalWidth), h = float(physicalHeight);
    float scale = dpi / physicalDpi;
    float sw = scale * w, sh = scale * h;
    const float minVmin = float(resolutionSettings.minVmin);
    if (std::min(sw, sh) < minVmin) {
        if (sw < sh) {
            scale = minVmin / w;
            sw = minVmin;
            sh = scale * h;
        } else {
            scale = minVmin / h;
            sh = minVmin;
            sw = scale * w;
        }
    }
    // The shadow map is sized by the image actually rendered: the render scale caps a dpi above
    // the screen's, so the pixels that dpi asks for are never drawn.
    const float longSide = std::min(scale, 1.0f) * std::max(w, h);

    const auto& presets = resolutionSettings.renderPresets;
    if (presets.empty()) {
        // A configuration error: the render quality stays as it is.
        engine::Log::Error("解像度がありえない: " + engine::FormatFloat(longSide));
        return physicalDpi * renderScale;
    }
    renderScale = std::min(scale, 1.0f);
    int index = -1;
    for (size_t i = 0; i < presets.size(); ++i) {
        if (float(presets[i].shadowResolution) <= longSide) continue;
        if (index < 0 || presets[i].shadowResolution < presets[size_t(index)].shadowResolution) index = int(i);
    }
    size_t chosen = size_t(index);
    if (index < 0) {
        chosen = 0;
        for (size_t i = 1; i < presets.size(); ++i)
            if (presets[i].shadowResolution > presets[chosen].shadowResolution) chosen = i;
    }
    engine::Log::Info("SetReso: physicalDpi=" + engine::FormatFloat(physicalDpi) + " settingDpi=" + engine::FormatFloat(dpi) +
                      " " + std::to_string(physicalWidth) + "x" + std::to_string(physicalHeight) +
                      " scale=" + engine::FormatFloat(renderScale) + " shadow=" + std::to_string(presets[chosen].shadowResolution) +
                      " msaa=" + std::to_string(msaa) + " index=" + std::to_string(index));

    engine::QualityPreset preset = presets[chosen];
    preset.msaaSampleCount = (msaa == 1 || msaa == 2 || msaa == 4) ? msaa : 1;
    // The window owns the back buffer, so the smaller rendered size is asked of the renderer as
    // the preset's render scale: ceil(w × renderScale) by ceil(h × renderScale) pixels.
    preset.renderScale = renderScale;
    preset.opaqueTexture = true;
    engine::QualitySettings::SetActivePreset(preset);
    return physicalDpi * renderScale;
}

void SystemService::TryChangeResolution(float avgFrameTime) {
    if (!saveData) return;
    const float fps = 1000 / avgFrameTime;
    const float oldDpi = saveData->renderDpi;
    const int32_t oldMsaa = saveData->msaa;
    float dpi = oldDpi;
    int32_t msaa = oldMsaa;
    if (fps > 55) {
        if (oldDpi >= physicalDpi) {
            if (msaa == 1) msaa = 2;
            else if (msaa == 2) msaa = 4;
        } else {
            dpi = oldDpi * 1.1f;
        }
    } else if (msaa == 4 || msaa == 2) {
        msaa /= 2;
    } else if (fps < 24) {
        dpi = oldDpi * 0.9f;
    }
    engine::Log::Info("TryChangeReso: " + KitText::Fixed(fps, 2) + " dpi: " + engine::FormatFloat(oldDpi) + " -> " +
                      engine::FormatFloat(dpi) + " msaa: " + std::to_string(oldMsaa) + " -> " + std::to_string(msaa));
    if (dpi == oldDpi && msaa == oldMsaa) return;
    saveData->renderDpi = UpdateResolution(dpi, msaa);
    saveData->msaa = msaa;
    Save();
}

} // namespace Tovik::HyperCasual
