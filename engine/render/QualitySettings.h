#pragma once
#include <string>
#include <vector>

namespace engine {

/// One render quality level: what the renderer trades for speed.
struct QualityPreset {
    std::string name;
    float renderScale = 1;        ///< fraction of the screen resolution the cameras render at, 0.25..1
    int msaaSampleCount = 1;      ///< anti-aliasing samples: 1, 2 or 4
    int shadowResolution = 2048;  ///< shadow-map size in texels (0: no shadows)
    float shadowDistance = 40;    ///< world units in front of the camera that receive shadows
    bool opaqueTexture = false;   ///< keep a copy of each camera's opaque image as "_CameraOpaqueTexture" (while a shader reads it)
    bool softShadows = true;      ///< four filtered shadow-map taps per pixel instead of one (softer edges)
};

/// The active render quality: a list of presets (low, medium, high by default) and the values in
/// force, which may be changed one by one after choosing a preset.
class QualitySettings {
public:
    /// The built-in presets: "Low", "Medium", "High".
    static const std::vector<QualityPreset>& presets();
    /// Index of the preset chosen last (-1 after SetActivePreset with a preset of one's own).
    static int GetQualityLevel();
    /// Chooses a built-in preset; out-of-range indices are clamped.
    static void SetQualityLevel(int index);
    /// Makes `preset` the values in force.
    static void SetActivePreset(const QualityPreset& preset);
    /// The values in force.
    static const QualityPreset& active();

    static float renderScale();
    /// Clamped to 0.25..1.
    static void SetRenderScale(float scale);
    static int antiAliasing();
    /// 0 and 1 mean none; other counts round down to 2 or 4.
    static void SetAntiAliasing(int samples);
    static int shadowResolution();
    /// Rounded to a power of two between 256 and 4096; 0 switches shadows off.
    static void SetShadowResolution(int texels);
    static float shadowDistance();
    static void SetShadowDistance(float distance);
};

} // namespace engine
