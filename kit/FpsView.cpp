/*
 * Smooths the frame time in two running averages and prints both as frame rates. Step feeds the
 * averages on every frame, then builds the text only while the label exists and is enabled. The
 * screen line appears once Show has supplied a service.
 */
#include "kit/FpsView.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Text.h"
#include "engine/core/FloatText.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/KitText.h"
#include "kit/SystemService.h"

namespace Tovik {

REFLECT_COMPONENT(FpsView) {
    type.Field("text", &FpsView::text).Field("spikePower", &FpsView::spikePower).Field("interpolation", &FpsView::interpolation);
}

void FpsView::Show(HyperCasual::SystemService* service) {
    systemService = service;
    if (engine::Text* t = text.get()) t->SetEnabled(true);
}

void FpsView::Hide() {
    if (engine::Text* t = text.get()) t->SetEnabled(false);
}

bool FpsView::Shown() const {
    engine::Text* t = text.get();
    return t && t->enabled();
}

void FpsView::Update() { Step(engine::Time::unscaledDeltaTime); }

void FpsView::Step(float dt) {
    float a = std::clamp(interpolation, 0.0f, 1.0f);
    frameTime += (dt - frameTime) * a;
    // Averaging powers lets long frames dominate. With spikePower 8 and equal shares of 0.01 s and
    // 0.04 s frames, the root of the mean is about 0.037 s, or 27 fps, where the plain average
    // gives 40.
    frameTimePowered += (std::pow(dt, spikePower) - frameTimePowered) * a;
    engine::Text* t = text.get();
    // Checked after the averages are updated, so a hidden overlay keeps measuring.
    if (!t || !t->enabled()) return;
    std::string line = "AVG: " + KitText::Fixed(1 / frameTime, 1) + "\nSPK: " +
                       KitText::Fixed(1 / std::pow(frameTimePowered, 1 / spikePower), 1) + "\n";
    if (systemService)
        line += std::to_string(systemService->ScreenWidth()) + "x" + std::to_string(systemService->ScreenHeight()) +
                " dpi=" + engine::FormatFloat(systemService->ScreenDpi());
    t->text = line;
}

} // namespace Tovik
