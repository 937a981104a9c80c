/*
 * Plays a sound on rope events, chosen by `on`. Start finds the solver and then either subscribes
 * Play to one solver event or, for "strain", collects the ropes that FixedUpdate polls. Both
 * routes end in Play, which enforces `interval` and passes the sound to the level.
 */
#include "gimmicks/ropes/RopeSound.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(RopeSound) {
    type.Field("solver", &RopeSound::solver).Field("seName", &RopeSound::seName).Field("on", &RopeSound::on).Field("volume", &RopeSound::volume)
        .Field("interval", &RopeSound::interval).Field("force", &RopeSound::force);
}

void RopeSound::Start() {
    engine::ParticleSolver* s = solver.get();
    if (!s) {
        // Climbs to the topmost parent and searches down from there, so the solver may sit in any
        // branch of this hierarchy.
        engine::Transform* root = &transform();
        while (root->parent()) root = root->parent();
        s = root->gameObject().GetComponentInChildren<engine::ParticleSolver>();
    }
    if (!s) {
        engine::Log::Error("[RopeSound.Start] " + name() + ": no particle solver in the level");
        return;
    }
    // Only "strain" fills the list, so FixedUpdate returns at once in the other modes. Ropes added
    // after Start are not watched.
    if (on == "strain")
        for (engine::ParticleRope* rope : s->gameObject().GetComponentsInChildren<engine::ParticleRope>()) _ropes.emplace_back(rope);
    if (on == "tear") s->OnTear(*this, [this](const engine::ParticleSolver::TearEvent&) { Play(); });
    else if (on == "break") s->OnAttachmentBreak(*this, [this](const engine::ParticleSolver::BreakEvent&) { Play(); });
    else if (on == "hit") s->OnBodyHit(*this, [this](const engine::ParticleSolver::HitEvent&) { Play(); });
    else if (on != "strain")
        engine::Log::Error("[RopeSound.Start] " + name() + ": field 'on' must be \"tear\", \"break\", \"strain\" or \"hit\" (got \"" + on + "\")");
}

void RopeSound::FixedUpdate() {
    if (_ropes.empty()) return;
    // The heaviest load of any rope element in the last physics step.
    float load = 0;
    for (const auto& ref : _ropes)
        if (engine::ParticleRope* rope = ref.get()) load = std::max(load, rope->PeakElementForce());
    // Two thresholds stop a load that hovers near the limit from creaking again and again: with
    // `force` 600 it sounds above 600 and is armed again only below 450.
    if (!_straining && load > force) {
        _straining = true;
        Play();
    } else if (_straining && load < force * 0.75f) {
        _straining = false;
    }
}

void RopeSound::Play() {
    const float now = engine::Time::unscaledTime;
    // Unscaled time keeps the gap in real seconds under slow motion. The far negative initial
    // `_lastPlayed` lets the first sound through.
    if (now - _lastPlayed < interval) return;
    _lastPlayed = now;
    ++_played;
    if (Level* level = Data::level.get()) level->PlaySe(seName, volume, 1);
}
