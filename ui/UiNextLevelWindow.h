#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/UiCurve.h"

class UiButton;

/// The window after a clear ("Ui/UiNextLevelWindow"): a medium-rectangle advertisement beside
/// Next and Retry buttons. A new instance is made under UiManager::windowRoot for every clear and
/// destroys itself when closed.
class UiNextLevelWindow : public engine::Component {
public:
    float logoShowDuration = 0.25f;     ///< s
    float buttonShowDelay = 0.35f;      ///< s, scaled time
    float buttonShowInterval = 0.2f;    ///< s, scaled time
    float buttonScaleDuration = 0.18f;  ///< s
    /// Horizontal share of the logo's slide over the fraction of its tween.
    UiCurve _logoMoveXCurve = UiCurve::EaseInOut();
    /// Vertical share of the logo's slide (a lift of 0.15 logo heights at 1).
    UiCurve _logoMoveYCurve = UiCurve::Constant(0);

    /// The full window with the animated logo; ends when the window has closed itself.
    engine::Routine CoOpen(std::function<void()> onRetry);
    /// The simple window that fades in; ends when the window has closed itself.
    engine::Routine CoOpenSimpleUi(std::function<void()> onRetry);
    /// Shield fade, logo slide, then the buttons pop in one after the other.
    engine::Routine CoPlayShowAnimation();

private:
    /// Polls the two buttons once per frame; on the step after a click swaps the MRec back for
    /// the banner and destroys the window. Retry wins when both are clicked in one frame.
    engine::Routine CoWaitForButtons(engine::Ref<UiButton> nextButton, engine::Ref<UiButton> retryButton,
                                     std::function<void()> onRetry);
};
