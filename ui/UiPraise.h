#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
}

/// A short word of praise that pops in with an overshoot, wobbles, holds and fades away, on real
/// time so a slowed or paused game does not hold it. Deactivates its object when done.
class UiPraise : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    /// s to pop in, to stay, and to fade out.
    float popDuration = 0.22f;
    float holdDuration = 1.1f;
    float fadeDuration = 0.35f;

    /// Shows `word` from the start of the animation.
    void Show(const std::string& word);
    /// Whether the animation is running.
    bool showing() const { return _showing; }
    void Update() override;

private:
    bool _showing = false;
    double _start = 0;  ///< Time::unscaledTime
};
