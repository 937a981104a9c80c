#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
}
class Level;
class UiPraise;

/// The payoff of a win, on the UI root beside the fixed screens: when the last ragdoll of a
/// level is killed, a hit-stop that eases back out of slow motion, a burst of confetti where it
/// died and a word of praise; a clear by a goal gets the confetti and the praise at the clear.
/// The curtain fades the level out over the end of the clear countdown and the next level in.
/// None of it changes the game's own timings: the countdown runs on game time as before, and the
/// slow motion only stretches the real time it takes.
class LevelPayoff : public engine::Component {
public:
    // ---- set in the template ----
    engine::Ref<UiPraise> praise;
    /// The full-screen curtain; its alpha is driven here.
    engine::Ref<engine::CanvasGroup> curtain;
    /// The effect template of the burst.
    std::string confetti = "Effects/Confetti";
    /// Time scale at the kill, for `hitStopDuration` real seconds, then eased back to 1 over
    /// `slowMotionDuration` real seconds.
    float hitStopScale = 0.08f;
    float hitStopDuration = 0.14f;
    float slowMotionDuration = 0.45f;
    /// Game seconds at the end of the 5 s clear countdown over which the curtain closes.
    float fadeOutDuration = 0.3f;
    /// Real seconds over which the curtain opens on a new level.
    float fadeInDuration = 0.4f;

    void Update() override;
    void OnDestroy() override;

    /// The time scale the slow motion asks for `seconds` (real) after the kill.
    float SlowMotionScale(float seconds) const;

private:
    void OnNewLevel(Level* level);
    void OnWin(Level& level, bool killed);
    void ReleaseTimeScale();

    engine::Ref<Level> _level;
    bool _hadLevel = false;
    bool _won = false;
    bool _killed = false;
    double _killTime = 0;     ///< Time::time of the kill
    bool _slowing = false;
    double _slowStart = 0;    ///< Time::unscaledTime of the kill
    float _writtenScale = 1;  ///< the time scale last set here
    double _openStart = 0;    ///< Time::unscaledTime the curtain began to open
};
