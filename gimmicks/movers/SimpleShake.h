#pragma once
#include <cstdint>

#include "gimmicks/movers/TweenBase.h"

/// Shakes its object's position, rotation or scale about where it is.
class SimpleShake : public TweenBase {
public:
    enum class ShakeTarget : int32_t { Position = 0, Rotation = 1, Scale = 2 };

    ShakeTarget _shakeTarget = ShakeTarget::Position;
    float strength = 1;       ///< world units, degrees or scale, on every axis
    int32_t vibrato = 10;     ///< swings per second
    float randomNess = 90;    ///< degrees
    bool isFadeOut = true;

    /// Starts the shake; any `_shakeTarget` outside the three starts nothing.
    void StartTween() override;
    /// The same as StartTween.
    void ReverseTween() override;
    void KillTweenBehavior() override;
};
