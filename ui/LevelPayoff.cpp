/*
 * Plays the effects of a win by polling the current level each frame instead of being called by
 * it. Update looks for a change of level first, then for a win, and then derives the time scale
 * and the curtain's alpha from timestamps taken at those moments. Slow motion and the opening
 * curtain run on unscaled time; the closing curtain runs on game time, so it stays in step with
 * the countdown.
 */
#include "ui/LevelPayoff.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/Player.h"
#include "ui/UiPraise.h"
#include "util/Localization.h"
#include "util/ResourcesUtil.h"

REFLECT_COMPONENT(LevelPayoff) {
    type.Field("praise", &LevelPayoff::praise)
        .Field("curtain", &LevelPayoff::curtain)
        .Field("confetti", &LevelPayoff::confetti)
        .Field("hitStopScale", &LevelPayoff::hitStopScale)
        .Field("hitStopDuration", &LevelPayoff::hitStopDuration)
        .Field("slowMotionDuration", &LevelPayoff::slowMotionDuration)
        .Field("fadeOutDuration", &LevelPayoff::fadeOutDuration)
        .Field("fadeInDuration", &LevelPayoff::fadeInDuration);
}

namespace {

// The countdown from the last kill to the clear, game seconds.
constexpr float kClearCountdown = 5;
constexpr int kPraiseWords = 4;

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Where the last ragdoll died: its hips, or its root.
engine::Vector3 DeathPoint(const Level& level) {
    if (!level.player) return level.transform().position();
    // Entries can be empty, so the search runs from the back to the last ragdoll that still
    // exists.
    for (auto it = level.player->ragdolls.rbegin(); it != level.player->ragdolls.rend(); ++it) {
        if (!*it) continue;
        for (const auto& joint : (*it)->joints)
            if (joint && joint->bone == engine::HumanBodyBones::Hips) return joint->transform().position();
        return (*it)->transform().position();
    }
    return level.transform().position();
}

// Without an existing ragdoll a running coClear does not count as a kill; such a level waits for
// clearLevel and gets no slow motion.
bool HasRagdolls(const Level& level) {
    if (!level.player) return false;
    return std::any_of(level.player->ragdolls.begin(), level.player->ragdolls.end(), [](const auto& r) { return bool(r); });
}

} // namespace

float LevelPayoff::SlowMotionScale(float seconds) const {
    if (seconds < hitStopDuration) return hitStopScale;
    if (slowMotionDuration <= 0) return 1;
    // With the defaults, 0.365 s after the kill gives t = 0.225 / 0.45 = 0.5, so the scale is 0.08
    // + 0.92 * 0.5 = 0.54.
    float t = (seconds - hitStopDuration) / slowMotionDuration;
    return t >= 1 ? 1 : hitStopScale + (1 - hitStopScale) * Smooth(t);
}

void LevelPayoff::Update() {
    Level* level = Data::level.get();
    // When the current level and _level both read null, _hadLevel still tells that there was a
    // level, so the state is reset once.
    if (level != _level.get() || (!level && _hadLevel)) OnNewLevel(level);
    if (level && !_won) {
        // The countdown exists once every ragdoll is down; a goal raises the clear directly.
        if (level->coClear && HasRagdolls(*level)) OnWin(*level, true);
        else if (level->clearLevel) OnWin(*level, false);
    }

    if (_slowing) {
        // The settings window (or anyone else) setting the time scale takes it over.
        if (engine::Time::timeScale != _writtenScale) {
            _slowing = false;
        } else {
            float scale = SlowMotionScale(float(engine::Time::unscaledTime - _slowStart));
            // Both get the same value, so the exact comparison in the next frame detects a write
            // from elsewhere.
            engine::Time::timeScale = _writtenScale = scale;
            if (scale >= 1) _slowing = false;
        }
    }

    if (curtain) {
        float opening = fadeInDuration > 0 ? 1 - Smooth(float(engine::Time::unscaledTime - _openStart) / fadeInDuration) : 0;
        float closing = 0;
        // Only a kill closes the curtain. With the default 0.3 s it starts 4.7 game seconds after
        // the kill, is half closed at 4.85 and full at 5.
        if (_killed && fadeOutDuration > 0)
            closing = Smooth((float(engine::Time::time - _killTime) - (kClearCountdown - fadeOutDuration)) / fadeOutDuration);
        curtain->alpha = std::max(opening, closing);
    }
}

void LevelPayoff::OnNewLevel(Level* level) {
    // Comes before the reset, so a slow motion begun in the old level does not run on into the new
    // one.
    ReleaseTimeScale();
    _level = level;
    _hadLevel = level != nullptr;
    _won = _killed = false;
    _openStart = engine::Time::unscaledTime;
}

void LevelPayoff::OnWin(Level& level, bool killed) {
    _won = true;
    _killed = killed;
    _killTime = engine::Time::time;
    if (killed) {
        _slowStart = engine::Time::unscaledTime;
        _slowing = true;
        engine::Time::timeScale = _writtenScale = hitStopScale;
    }
    if (!confetti.empty())
        if (engine::GameObject* burst = ResourcesUtil::Instantiate(confetti, &level.transform()))
            burst->transform().SetPosition(DeathPoint(level) + engine::Vector3{0, 0.4f, -0.3f});
    if (praise) {
        static int next = 0;
        // Cycles through 1, 2, 3, 4 and back to 1; being static, the count carries on across
        // levels.
        next = next % kPraiseWords + 1;
        praise->Show(Localization::Get("Praise" + std::to_string(next)));
    }
}

void LevelPayoff::ReleaseTimeScale() {
    // Restores normal speed only while the scale is still the one written here, so a scale set
    // elsewhere survives.
    if (_slowing && engine::Time::timeScale == _writtenScale) engine::Time::timeScale = 1;
    _slowing = false;
}

void LevelPayoff::OnDestroy() { ReleaseTimeScale(); }
