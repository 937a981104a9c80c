#pragma once
#include "engine/core/Vector3.h"
#include "gimmicks/movers/TweenBase.h"

/// Turns its object's local rotation the short way to the Euler angles `targetVector` (or by
/// them, with `isUseDefaultValue`).
class SimpleRotate : public TweenBase {
public:
    bool isUseDefaultValue = false;   ///< the target is relative to the current local Euler angles
    engine::Vector3 targetVector;     ///< degrees

    void StartTween() override;
    /// To the current angles minus `targetVector` (or to −`targetVector`), without loops.
    void ReverseTween() override;
    void KillTweenBehavior() override;
};
