/*
 * Keeps one program-wide set of active quality values and a fixed list of presets to fill it from.
 * SetQualityLevel picks a preset and passes it to SetActivePreset, which copies it and runs values
 * through the single setters to bring them into range.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
struct QualityState {
    QualityPreset active;
    int level = 2;
};

// Built on first use from preset 2, so the getters work before a level is chosen.
QualityState& State() {
    static QualityState state{QualitySettings::presets()[2], 2};
    return state;
}

// Rounds down to 1, 2 or 4: 3 becomes 2, 8 becomes 4 and 0 becomes 1.
int ValidSamples(int samples) { return samples >= 4 ? 4 : (samples >= 2 ? 2 : 1); }

int ValidShadowResolution(int texels) {
    if (texels <= 0) return 0;
    // Doubling stops at the largest power of two within texels, up to 4096: 3000 gives 2048, while
    // 100 is raised to 256.
    int r = 256;
    while (r * 2 <= texels && r < 4096) r *= 2;
    return r;
}
} // namespace

const std::vector<QualityPreset>& QualitySettings::presets() {
    static const std::vector<QualityPreset> presets = {
        {"Low", 0.75f, 1, 1024, 25, false, false},
        {"Medium", 1.0f, 2, 2048, 35, false},
        {"High", 1.0f, 4, 2048, 40, false},
    };
    return presets;
}

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int index) {
    index = std::clamp(index, 0, int(presets().size()) - 1);
    SetActivePreset(presets()[size_t(index)]);
    // Must come after SetActivePreset, which resets the level to -1.
    State().level = index;
}

void QualitySettings::SetActivePreset(const QualityPreset& preset) {
    QualityState& s = State();
    s.active = preset;
    // -1 stands for a preset that was not chosen by index.
    s.level = -1;
    SetRenderScale(preset.renderScale);
    SetAntiAliasing(preset.msaaSampleCount);
    SetShadowResolution(preset.shadowResolution);
}

const QualityPreset& QualitySettings::active() { return State().active; }

float QualitySettings::renderScale() { return State().active.renderScale; }
void QualitySettings::SetRenderScale(float scale) { State().active.renderScale = std::clamp(scale, 0.25f, 1.0f); }
int QualitySettings::antiAliasing() { return State().active.msaaSampleCount; }
void QualitySettings::SetAntiAliasing(int samples) { State().active.msaaSampleCount = ValidSamples(samples); }
int QualitySettings::shadowResolution() { return State().active.shadowResolution; }
void QualitySettings::SetShadowResolution(int texels) { State().active.shadowResolution = ValidShadowResolution(texels); }
float QualitySettings::shadowDistance() { return State().active.shadowDistance; }
void QualitySettings::SetShadowDistance(float distance) { State().active.shadowDistance = std::max(distance, 0.0f); }

} // namespace engine
