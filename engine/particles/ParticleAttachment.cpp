/*
 * Registers an attachment with the solver of the actor it holds, and lists its settings for
 * reflection. Enabling finds the actor, then that actor's solver, and remembers the solver in
 * `_registered`. Disabling and destruction go through that pointer instead of searching again, so
 * they reach the solver that was joined even if `actor` has changed since.
 */
#include "engine/particles/ParticleAttachment.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleActor.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ParticleAttachment) {
    type.Field("actor", &ParticleAttachment::actor)
        .Field("target", &ParticleAttachment::target)
        .Field("particle", &ParticleAttachment::particle)
        .Field("dynamic", &ParticleAttachment::dynamic)
        .Field("breakThreshold", &ParticleAttachment::breakThreshold);
}

ParticleActor* ParticleAttachment::attachedActor() const {
    if (ParticleActor* a = actor.get()) return a;
    return GetComponentInParent<ParticleActor>();
}

ParticleAttachment::~ParticleAttachment() {
    if (_registered) _registered->RemoveAttachment(*this);
}

void ParticleAttachment::OnEnable() {
    if (_registered) return;
    ParticleActor* a = attachedActor();
    if (!a) return;
    ParticleSolver* s = a->solver.get();
    if (!s) s = a->GetComponentInParent<ParticleSolver>();
    // With no actor or solver found, the attachment stays unregistered until a later OnEnable
    // finds one.
    if (!s) return;
    _registered = s;
    s->AddAttachment(*this);
}

void ParticleAttachment::OnDisable() {
    if (_registered) _registered->RemoveAttachment(*this);
}

} // namespace engine
