#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

/// A tweened mover: one pass of `behaveDuration` seconds with its easing, loops, delay and
/// timing, started and reversed by code, by a TweensHandler or by a template binding.
class TweenBase : public engine::Component {
public:
    float behaveDuration = 1;         ///< s, one pass
    float delayDuration = 0;          ///< s before the tween starts
    bool isUseOnStart = false;        ///< start the tween when the component starts
    engine::Ease _ease = engine::Ease::Linear;
    int32_t loopAmount = 1;           ///< passes; −1 forever
    engine::LoopType _loopType = engine::LoopType::Restart;
    engine::UpdateType _updateType = engine::UpdateType::Normal;
    /// False while a started tween runs, true once it completes.
    bool _isBehaviorFinished = false;

    virtual void StartTween() = 0;
    virtual void ReverseTween() = 0;
    virtual void KillTweenBehavior() = 0;
    bool isBehaviorFinished() const { return _isBehaviorFinished; }

    void Start() override;

protected:
    /// Gives `tween` this mover's easing, delay, timing (and loops when `withLoops`), and has it
    /// set `_isBehaviorFinished` when it completes.
    engine::TweenHandle Configure(engine::TweenHandle tween, bool withLoops);
};
