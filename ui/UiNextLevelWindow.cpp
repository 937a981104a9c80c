/*
 * Runs the window shown after a clear, either the full version under Root or the plain one under
 * SimpleUiRoot. Both open routines find their children by path, swap the banner for the MRec, play
 * their entrance and hand over to CoWaitForButtons, which reverses the swap and destroys the
 * window. Button clicks are not read until the entrance has ended.
 */
#include "ui/UiNextLevelWindow.h"

#include <algorithm>
#include <memory>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/ManualCoroutine.h"
#include "kit/SystemService.h"
#include "ui/UiButton.h"
#include "util/ComponentExtension.h"
#include "util/Tween.h"

using engine::CanvasGroup;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Routine;
using engine::Transform;
using engine::Vector3;

REFLECT_COMPONENT(UiNextLevelWindow) {
    type.Field("logoShowDuration", &UiNextLevelWindow::logoShowDuration)
        .Field("buttonShowDelay", &UiNextLevelWindow::buttonShowDelay)
        .Field("buttonShowInterval", &UiNextLevelWindow::buttonShowInterval)
        .Field("buttonScaleDuration", &UiNextLevelWindow::buttonScaleDuration)
        .Field("_logoMoveXCurve", &UiNextLevelWindow::_logoMoveXCurve)
        .Field("_logoMoveYCurve", &UiNextLevelWindow::_logoMoveYCurve);
}

namespace {

// Null until Data::game and its system are set, so callers test the result first.
Tovik::HyperCasual::SystemService* System() { return Data::game ? Data::game->system.get() : nullptr; }

void SetActive(Transform* t, bool active) {
    if (t) t->gameObject().SetActive(active);
}

} // namespace

Routine UiNextLevelWindow::CoOpen(std::function<void()> onRetry) {
    SetActive(ComponentExtension::Find<Transform>(*this, "Root"), true);
    SetActive(ComponentExtension::Find<Transform>(*this, "SimpleUiRoot"), false);
    Ref<UiButton> nextButton = ComponentExtension::Find<UiButton>(*this, "Root/NextButton");
    Ref<UiButton> retryButton = ComponentExtension::Find<UiButton>(*this, "Root/RetryButton");
    // The MRec goes up before the banner comes down, so the ad space is never empty.
    if (auto* system = System()) {
        system->ShowMRec();
        system->HideBanner();
    }
    co_yield CoPlayShowAnimation();
    co_yield CoWaitForButtons(nextButton, retryButton, std::move(onRetry));
}

Routine UiNextLevelWindow::CoOpenSimpleUi(std::function<void()> onRetry) {
    SetActive(ComponentExtension::Find<Transform>(*this, "Root"), false);
    Ref<CanvasGroup> group = ComponentExtension::Find<CanvasGroup>(*this, "SimpleUiRoot");
    if (group) group->gameObject().SetActive(true);
    Ref<UiButton> nextButton = ComponentExtension::Find<UiButton>(*this, "SimpleUiRoot/NextButton");
    Ref<UiButton> retryButton = ComponentExtension::Find<UiButton>(*this, "SimpleUiRoot/RetryButton");
    if (auto* system = System()) {
        system->ShowMRec();
        system->HideBanner();
    }
    // Set before the first yield, so no frame shows the simple window at full opacity.
    if (group) group->alpha = 0;
    co_yield Tween::CoLerp(0.2f, [group](float t) { if (group) group->alpha = t; }, false);
    co_yield CoWaitForButtons(nextButton, retryButton, std::move(onRetry));
}

// The parameters are taken by value because they have to live in the coroutine frame across
// yields.
Routine UiNextLevelWindow::CoWaitForButtons(Ref<UiButton> nextButton, Ref<UiButton> retryButton,
                                            std::function<void()> onRetry) {
    bool closed = false;
    while (!closed) {
        if (nextButton && nextButton->justClicked) closed = true;
        if (retryButton && retryButton->justClicked) {
            // The callback runs while the window still exists, before the banner returns and the
            // object is destroyed.
            if (onRetry) onRetry();
            closed = true;
        }
        // This also runs after a click, so the loop condition is tested again, and the window
        // closed, only on the next step.
        co_yield nullptr;
    }
    if (auto* system = System()) {
        system->HideMRec();
        system->ShowBanner();
    }
    engine::Object::Destroy(&gameObject());
}

Routine UiNextLevelWindow::CoPlayShowAnimation() {
    Ref<RectTransform> logo = ComponentExtension::Find<RectTransform>(*this, "Root/Logo");
    Ref<Transform> nextButton = ComponentExtension::Find<Transform>(*this, "Root/NextButton");
    Ref<Transform> retryButton = ComponentExtension::Find<Transform>(*this, "Root/RetryButton");
    Ref<CanvasGroup> background = ComponentExtension::Find<CanvasGroup>(*this, "Shield");

    // The hidden starting state is set before the first yield; otherwise the finished layout would
    // show for a frame.
    if (background) background->alpha = 0;
    if (nextButton) nextButton->SetLocalScale(Vector3::zero);
    if (retryButton) retryButton->SetLocalScale(Vector3::zero);

    // Under a screen-space overlay canvas world positions are screen pixels. A window made this
    // frame has not been laid out yet, so its anchors are applied before the logo is read.
    if (logo) logo->Apply();
    Vector3 p = logo ? logo->position() : Vector3::zero;
    // Starts half a screen width to the right of the laid-out place: on a screen 1080 wide with
    // the logo at x 540, start.x is 1080 and move.x below is -540.
    Vector3 start{p.x + 0.5f * float(engine::Device::screenWidth()), p.y, 0};
    if (logo) logo->SetPosition(start);
    Vector3 move{p.x - start.x, logo ? 0.15f * logo->rect().height : 0.0f, 0};

    // The remap keeps the shield clear for the first 30 % of the tween and makes it opaque at the
    // end: t 0.65 gives 0.35 / 0.7 = 0.5.
    ManualCoroutine backgroundRoutine(Tween::CoLerp(
        0.2f, [background](float t) { if (background) background->alpha = std::clamp((t - 0.3f) / 0.7f, 0.0f, 1.0f); },
        true));
    // Copied so that the callback carries its own curves and does not reach back into the
    // component.
    UiCurve xCurve = _logoMoveXCurve, yCurve = _logoMoveYCurve;
    ManualCoroutine logoRoutine(Tween::CoLerp(
        logoShowDuration,
        [logo, start, move, xCurve, yCurve](float t) {
            if (logo) logo->SetPosition({start.x + move.x * xCurve.Evaluate(t), start.y + move.y * yCurve.Evaluate(t), 0});
        },
        false));
    // The logo takes its first small step at once, holds while the shield fades in, then slides.
    for (;;) {
        // The continue keeps the loop from advancing logoRoutine until backgroundRoutine has
        // ended, so the two tweens run one after the other.
        if (backgroundRoutine.MoveNext()) {
            co_yield nullptr;
            continue;
        }
        if (logoRoutine.MoveNext()) {
            co_yield nullptr;
            continue;
        }
        break;
    }

    // Each call returns a callback that holds its own target, so one lambda serves both buttons.
    auto scaleTo = [](Ref<Transform> target) {
        return [target](float t) {
            float s = std::clamp(t, 0.0f, 1.0f);
            if (target) target->SetLocalScale({s, s, s});
        };
    };
    // With the default durations Retry reaches full size about 0.35 + 0.18 + 0.2 + 0.18 = 0.91 s
    // after the slide ends.
    co_yield buttonShowDelay;
    co_yield Tween::CoLerp(buttonScaleDuration, scaleTo(nextButton), false);
    co_yield buttonShowInterval;
    co_yield Tween::CoLerp(buttonScaleDuration, scaleTo(retryButton), false);
}
