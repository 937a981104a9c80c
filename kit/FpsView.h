#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Tovik {
namespace HyperCasual {
class SystemService;
}

/// The frame-time overlay ("Tovik/Prefabs/FpsView"): the average frame rate, a frame rate
/// weighted towards the slowest frames, and the rendered size and dpi.
class FpsView : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    /// Exponent that weights slow frames in the spike figure.
    float spikePower = 8;
    /// Smoothing per frame, 0..1.
    float interpolation = 0.05f;
    HyperCasual::SystemService* systemService = nullptr;
    float frameTime = 0;          ///< s, smoothed (run-time)
    float frameTimePowered = 0;   ///< s^spikePower, smoothed (run-time)

    /// Shows the overlay with `service` as the source of screen size and dpi.
    void Show(HyperCasual::SystemService* service);
    void Hide();
    bool Shown() const;
    void Update() override;
    /// One frame of `dt` unscaled seconds.
    void Step(float dt);
};

} // namespace Tovik
