#pragma once
#include "engine/core/Vector3.h"
#include "gimmicks/movers/TweenBase.h"

/// Moves its object's world position to `targetVector` (or by it, with `isUseDefaultValue`).
class SimpleMove : public TweenBase {
public:
    bool isUseDefaultValue = false;   ///< the target is relative to the current position
    engine::Vector3 targetVector;

    /// To the target, with loops.
    void StartTween() override;
    /// To the position minus `targetVector` (or to −`targetVector`), without loops.
    void ReverseTween() override;
    /// Kills its object's tweens without completing them.
    void KillTweenBehavior() override;
};
