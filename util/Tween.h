#pragma once
#include <functional>

#include "engine/core/Quaternion.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

/// Easing routines for the screens: each Co... routine advances its own clock by the frame's delta
/// time once per step and hands the eased fraction (0 < t <= 1) to `onUpdate`, which does the
/// actual work. The first call already carries one frame's progress, the last carries exactly the
/// curve's value at 1, and the routine ends on the step after that. A duration of 0 or less calls
/// `onUpdate(1)` once and ends without waiting. Main thread only.
class Tween {
public:
    using Callback = std::function<void(float)>;

    /// t. With `realTime` the clock runs on unscaled time (it keeps going while the time scale is 0).
    static engine::Routine CoLerp(float duration, Callback onUpdate, bool realTime = false);
    /// t³.
    static engine::Routine CoInCubic(float duration, Callback onUpdate);
    /// 1 − (1 − t)³.
    static engine::Routine CoOutCubic(float duration, Callback onUpdate);
    /// t⁴.
    static engine::Routine CoInQuart(float duration, Callback onUpdate);
    /// 1 − (1 − t)⁴.
    static engine::Routine CoOutQuart(float duration, Callback onUpdate);
    /// t⁵.
    static engine::Routine CoInQuint(float duration, Callback onUpdate);
    /// 1 − (1 − t)⁵.
    static engine::Routine CoOutQuint(float duration, Callback onUpdate);
    /// 8·t⁴ below t = 0.5, else 1 − 0.5·(2 − 2t)⁴.
    static engine::Routine CoInOutQuint(float duration, Callback onUpdate);
    /// Overshoots to about 1.1 near t = 0.58 and settles at 1. `realTime` as for CoLerp.
    static engine::Routine CoOutBack(float duration, Callback onUpdate, bool realTime = false);

    /// Blends `from` toward `to` by `ratio` per frame at 60 frames per second, converted to a
    /// frame of `deltaTime` seconds (the scaled frame time when negative).
    static float FixedLerp(float from, float to, float ratio, float deltaTime = -1);
    static engine::Vector3 FixedLerp(engine::Vector3 from, engine::Vector3 to, float ratio, float deltaTime = -1);
    /// Normalised linear blend of rotations.
    static engine::Quaternion FixedLerp(engine::Quaternion from, engine::Quaternion to, float ratio, float deltaTime = -1);
    /// Spherical blend of rotations.
    static engine::Quaternion FixedSlerp(engine::Quaternion from, engine::Quaternion to, float ratio, float deltaTime = -1);

private:
    /// The blend fraction of one frame of `deltaTime` seconds for a per-frame `ratio` at 60 fps, unclamped.
    static float FixedRatio(float ratio, float deltaTime);
    using Ease = float (*)(float);
    static engine::Routine CoEase(float duration, Callback onUpdate, bool realTime, Ease ease);
};
