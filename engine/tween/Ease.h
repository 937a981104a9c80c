#pragma once
#include <cstdint>

namespace engine {

/// The easing curves of the tween engine. Each maps the time fraction 0..1 of one pass to a value
/// fraction (0 at 0, 1 at 1; back and elastic overshoot in between). Stored in templates as
/// their number, so the order is fixed: append new curves at the end.
enum class Ease : int32_t {
    Unset = 0,  ///< the engine's default curve (OutQuad)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Count,
};

/// The curve formulas, also usable without a tween.
class EaseFunctions {
public:
    EaseFunctions() = delete;
    /// Overshoot of the back curves (about 10 %).
    static constexpr float kDefaultOvershoot = 1.70158f;

    /// The value of `ease` at time fraction `t` (0..1). `overshoot` shapes the back curves (and
    /// the elastic amplitude, at least 1); `period` the elastic oscillation (0: the curve's
    /// default). Values outside the enumeration act as Linear.
    static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);
};

} // namespace engine
