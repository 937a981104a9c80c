#include "gimmicks/ropes/RopeSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(RopeSound) {
    type.Field("solver", &RopeSound::solver).Field("seName", &RopeSound::seName).Field("on", &RopeSound::on).Field("volume", &RopeSound::volume)
        .Field("interval", &RopeSound::interval);
}

void RopeSound::Start() {
    engine::ParticleSolver* s = solver.get();
    if (!s) {
        engine::Transform* root = &transform();
        while (root->parent()) root = root->parent();
        s = root->gameObject().GetComponentInChildren<engine::ParticleSolver>();
    }
    if (!s) {
        engine::Log::Error("[RopeSound.Start] " + name() + ": no particle solver in the level");
        return;
    }
    if (on == "tear") s->OnTear(*this, [this](const engine::ParticleSolver::TearEvent&) { Play(); });
    else if (on == "break") s->OnAttachmentBreak(*this, [this](const engine::ParticleSolver::BreakEvent&) { Play(); });
    else if (on == "hit") s->OnBodyHit(*this, [this](const engine::ParticleSolver::HitEvent&) { Play(); });
    else engine::Log::Error("[RopeSound.Start] " + name() + ": field 'on' must be \"tear\", \"break\" or \"hit\" (got \"" + on + "\")");
}

void RopeSound::Play() {
    const float now = engine::Time::unscaledTime;
    if (now - _lastPlayed < interval) return;
    _lastPlayed = now;
    ++_played;
    if (Level* level = Data::level.get()) level->PlaySe(seName, volume, 1);
}
