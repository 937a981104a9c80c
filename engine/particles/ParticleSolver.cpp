/*
 * Owns the lifetime of the solver's shared State and drives a step around the rigid bodies' own.
 * Actors and attachments are only queued when added; Build later turns them into particles,
 * constraints and pins, actors first because an attachment is resolved through its actor's entry.
 * The step hook runs in two halves: building and PrepareStep before the rigid bodies move,
 * Simulate and SendEvents after. State links its arrays by plain indices, so removing an actor has
 * to renumber everything that pointed past it.
 */
#include "engine/particles/ParticleSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleActor.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ParticleSolver) {
    // The range covers edited values only; a value assigned in code is clamped again when Simulate
    // reads it.
    type.Field("substeps", &ParticleSolver::substeps).Range(1, ParticleSolver::kMaxSubsteps)
        .Field("gravity", &ParticleSolver::gravity)
        .Field("useWorldGravity", &ParticleSolver::useWorldGravity)
        .Field("damping", &ParticleSolver::damping)
        .Field("maxSpeed", &ParticleSolver::maxSpeed)
        .Field("hitSpeed", &ParticleSolver::hitSpeed);
}

// ---- state ----

int ParticleSolver::State::ActorIndex(const ParticleActor* actor) const {
    // Compares raw pointers without dereferencing them, so looking up an actor that is null or was
    // left out simply gives -1.
    for (size_t a = 0; a < actors.size(); ++a)
        if (actors[a].actor == actor) return int(a);
    return -1;
}

// All the arrays are parallel and must grow together. The actor's particles are found as `first`
// to `first + count - 1`, so an actor has to add its particles in one run, while its entry is the
// last one.
int ParticleSolver::State::AddParticle(Vector3 position, float inverseMass, float r, int actor) {
    x.push_back(position);
    prev.push_back(position);
    home.push_back(position);
    v.push_back({});
    force.push_back({});
    w.push_back(inverseMass);
    radius.push_back(r);
    actorOf.push_back(actor);
    ++actors[size_t(actor)].count;
    return int(x.size()) - 1;
}

void ParticleSolver::State::RemoveActorAt(int a) {
    const int first = actors[size_t(a)].first, count = actors[size_t(a)].count;
    // Every per-particle array has to lose the same range, or index i would mean different
    // particles in different arrays.
    auto eraseRange = [&](auto& array) { array.erase(array.begin() + first, array.begin() + first + count); };
    eraseRange(x);
    eraseRange(prev);
    eraseRange(home);
    eraseRange(v);
    eraseRange(force);
    eraseRange(w);
    eraseRange(radius);
    eraseRange(actorOf);
    // With first 0 and count 16, particle 20 becomes 4. Particles before the removed range keep
    // their index.
    auto shiftParticle = [&](int& i) { if (i >= first + count) i -= count; };
    auto shiftActor = [&](int& i) { if (i > a) --i; };
    // Structural constraints are referenced by bend links: map old indices to new ones.
    std::vector<int> remap(distances.size(), -1);
    std::vector<DistanceConstraint> kept;
    for (size_t c = 0; c < distances.size(); ++c) {
        if (distances[c].actor == a) continue;
        // If the removed actor owned distances 0 to 2, old index 3 maps to 0 and 5 to 2; removed
        // ones stay at -1.
        remap[c] = int(kept.size());
        kept.push_back(distances[c]);
    }
    for (DistanceConstraint& c : kept) {
        shiftParticle(c.i);
        shiftParticle(c.j);
        shiftActor(c.actor);
        // The spans are indices into `distances`, not particles, so they go through the map.
        // Structural elements hold -1 here and are skipped.
        if (c.spansA >= 0) c.spansA = remap[size_t(c.spansA)];
        if (c.spansB >= 0) c.spansB = remap[size_t(c.spansB)];
    }
    distances = std::move(kept);
    topologyDirty = true;
    // A cluster is matched by the particle it starts at. An actor removed before it added any
    // particle can share its `first` with the next actor, and the count test keeps that
    // neighbour's cluster.
    std::erase_if(clusters, [&](const ShapeCluster& c) { return c.first == first && count > 0; });
    for (ShapeCluster& c : clusters) shiftParticle(c.first);
    // Pins into the removed range go first; only then can the remaining ones be shifted without
    // mistaking one for another.
    std::erase_if(pins, [&](const ParticlePin& p) { return p.particle >= first && p.particle < first + count; });
    for (ParticlePin& p : pins) shiftParticle(p.particle);
    for (int& owner : actorOf) shiftActor(owner);
    actors.erase(actors.begin() + a);
    // Entries store their own start, so those after the gap move down by the same count as the
    // particles.
    for (ActorEntry& e : actors)
        if (e.first > first) e.first -= count;
}

// ---- component ----

ParticleSolver::ParticleSolver() : _state(std::make_unique<State>()) {}

ParticleSolver::~ParticleSolver() {
    // The world is looked up again rather than kept, since it may already be gone when the scene
    // is torn down.
    if (_hooked)
        if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->RemoveStepHook(*this);
    // The raw pointer is dereferenced only if the Ref still resolves to it: an actor may have been
    // destroyed before its solver. Clearing the back pointers keeps survivors from calling into a
    // dead solver.
    for (State::ActorEntry& e : _state->actors)
        if (e.ref.get() == e.actor) e.actor->_built = nullptr, e.actor->_registered = nullptr;
    for (auto& ref : _state->pendingActors)
        if (ParticleActor* a = ref.get()) a->_registered = nullptr;
    for (auto& ref : _state->attachments)
        if (ParticleAttachment* a = ref.get()) a->_registered = nullptr;
    for (auto& ref : _state->pendingAttachments)
        if (ParticleAttachment* a = ref.get()) a->_registered = nullptr;
}

void ParticleSolver::OnEnable() {
    // `_hooked` makes enabling and disabling idempotent, so the hook is registered at most once.
    if (_hooked) return;
    scene().Service<PhysicsWorld>().AddStepHook(*this);
    _hooked = true;
}

void ParticleSolver::OnDisable() {
    if (!_hooked) return;
    if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->RemoveStepHook(*this);
    _hooked = false;
}

// Nothing is built here; the actor has no particles until the next Build.
void ParticleSolver::AddActor(ParticleActor& actor) { _state->pendingActors.emplace_back(&actor); }

void ParticleSolver::RemoveActor(ParticleActor& actor) {
    State& st = *_state;
    // The actor may still be queued, already built, or neither; each case is handled, and the back
    // pointers are cleared in all of them.
    std::erase_if(st.pendingActors, [&](const Ref<ParticleActor>& r) { return r.id() == actor.instanceId(); });
    if (int a = st.ActorIndex(&actor); a >= 0) st.RemoveActorAt(a);
    actor._built = nullptr;
    actor._registered = nullptr;
}

void ParticleSolver::AddAttachment(ParticleAttachment& attachment) { _state->pendingAttachments.emplace_back(&attachment); }

void ParticleSolver::RemoveAttachment(ParticleAttachment& attachment) {
    State& st = *_state;
    auto same = [&](const Ref<ParticleAttachment>& r) { return r.id() == attachment.instanceId(); };
    std::erase_if(st.pendingAttachments, same);
    std::erase_if(st.attachments, same);
    // The particle is free again from the next step on; the dirty flag makes the tethers that hung
    // from this pin be rebuilt.
    std::erase_if(st.pins, [&](const ParticlePin& p) { return p.owner.id() == attachment.instanceId(); });
    st.topologyDirty = true;
    attachment._registered = nullptr;
}

// Lets const queries trigger the deferred build; what changes is the State behind the pointer.
void ParticleSolver::BuildPending() const { const_cast<ParticleSolver*>(this)->Build(); }

void ParticleSolver::Build() {
    State& st = *_state;
    if (st.pendingActors.empty() && st.pendingAttachments.empty()) return;
    std::vector<Ref<ParticleActor>> actors;
    // The queue is emptied before the loop, so an actor added while another is being built lands
    // in a fresh queue instead of invalidating this iteration.
    std::swap(actors, st.pendingActors);
    for (const Ref<ParticleActor>& ref : actors) {
        ParticleActor* actor = ref.get();
        if (!actor || st.ActorIndex(actor) >= 0) continue;
        // The entry starts empty at the current end of the arrays; AddParticle raises its count
        // while BuildInto runs.
        st.actors.push_back({actor, ref, int(st.x.size()), 0});
        const int index = int(st.actors.size()) - 1;
        st.topologyDirty = true;
        if (actor->BuildInto(*this, index)) {
            actor->_built = this;
        } else {
            // Takes back whatever the actor had added before it gave up, so a failed build leaves
            // no stray particles or constraints.
            st.RemoveActorAt(index);
        }
    }
    std::vector<Ref<ParticleAttachment>> attachments;
    std::swap(attachments, st.pendingAttachments);
    for (const Ref<ParticleAttachment>& ref : attachments) {
        ParticleAttachment* a = ref.get();
        if (!a) continue;
        ParticleActor* actor = a->attachedActor();
        // Each failed check reports the offending field, clears the registration and skips only
        // this attachment; the others still get built.
        auto fail = [&](const char* field, const std::string& problem) {
            Log::Error("[ParticleAttachment] " + TemplateObjectPath(*a) + " field '" + field + "': " + problem +
                       "; the attachment is left out");
            a->_registered = nullptr;
        };
        if (!a->target) {
            fail("target", "no object to attach to (missing or not set)");
            continue;
        }
        if (!std::isfinite(a->breakThreshold) || a->breakThreshold < 0) {
            fail("breakThreshold", "must be a finite number, 0 or more");
            continue;
        }
        const int ai = st.ActorIndex(actor);
        if (ai < 0) {
            fail("actor", "its rope or soft body was left out");
            continue;
        }
        const State::ActorEntry& entry = st.actors[size_t(ai)];
        // Negative indices count from the end: with 16 particles, -1 is particle 15, while -17
        // gives -1 and is rejected below.
        const int local = a->particle < 0 ? entry.count + a->particle : a->particle;
        if (local < 0 || local >= entry.count) {
            fail("particle", "index " + std::to_string(a->particle) + " is outside the actor's " + std::to_string(entry.count) + " particles");
            continue;
        }
        Rigidbody* body = a->target->GetComponent<Rigidbody>();
        if (a->dynamic && !body) {
            fail("dynamic", "the target '" + a->target->name + "' has no Rigidbody to pull");
            continue;
        }
        ParticlePin pin;
        pin.owner = a;
        pin.particle = entry.first + local;
        Transform& t = a->target->transform();
        pin.transform = &t;
        // The particle's present position becomes the anchor point, so attaching does not pull it
        // anywhere by itself.
        const Vector3 p = st.x[size_t(pin.particle)];
        if (body) {
            pin.body = body;
            pin.dynamic = a->dynamic;
            // Relative to the centre-of-mass frame, which is what the proxies move.
            pin.local = Quaternion::Inverse(body->rotation()) * (p - body->worldCenterOfMass());
        } else {
            pin.local = t.InverseTransformPoint(p);
        }
        // Initial targets, which stay in use for as long as the transform does not resolve.
        pin.startTarget = pin.endTarget = p;
        a->_broken = false;
        st.pins.push_back(pin);
        st.topologyDirty = true;
        st.attachments.push_back(ref);
    }
}

// ---- queries ----

int ParticleSolver::particleCount() const {
    // Builds first, so the count includes actors added since the last step.
    BuildPending();
    return int(_state->x.size());
}

// Indices outside the particles read as zero and are not written: a stale index never corrupts.
Vector3 ParticleSolver::GetParticlePosition(int i) const { return size_t(i) < _state->x.size() ? _state->x[size_t(i)] : Vector3{}; }

// An index outside the particles gives the world origin seen from this object, not a local zero.
Vector3 ParticleSolver::GetRenderablePosition(int i) const { return transform().InverseTransformPoint(GetParticlePosition(i)); }

Matrix4x4 ParticleSolver::localToWorld() const { return transform().localToWorldMatrix(); }
float ParticleSolver::GetInverseMass(int i) const { return size_t(i) < _state->w.size() ? _state->w[size_t(i)] : 0; }
Vector3 ParticleSolver::GetVelocity(int i) const { return size_t(i) < _state->v.size() ? _state->v[size_t(i)] : Vector3{}; }
float ParticleSolver::GetRadius(int i) const { return size_t(i) < _state->radius.size() ? _state->radius[size_t(i)] : 0; }

void ParticleSolver::SetExternalForce(int i, Vector3 f) {
    // A negative index turns into a huge size_t and fails the same test as one past the end.
    if (size_t(i) < _state->force.size()) _state->force[size_t(i)] = f;
}

Vector3 ParticleSolver::GetExternalForce(int i) const { return size_t(i) < _state->force.size() ? _state->force[size_t(i)] : Vector3{}; }

// ---- events ----

void ParticleSolver::OnTear(Component& owner, std::function<void(const TearEvent&)> listener) {
    _state->tearListeners.push_back({owner.instanceId(), std::move(listener)});
}

void ParticleSolver::OnAttachmentBreak(Component& owner, std::function<void(const BreakEvent&)> listener) {
    _state->breakListeners.push_back({owner.instanceId(), std::move(listener)});
}

void ParticleSolver::OnBodyHit(Component& owner, std::function<void(const HitEvent&)> listener) {
    _state->hitListeners.push_back({owner.instanceId(), std::move(listener)});
}

void ParticleSolver::SendEvents() {
    State& st = *_state;
    auto send = [](auto& listeners, auto& events) {
        if (events.empty()) return;
        // Events raised by a listener go into the emptied list and wait for the next send.
        auto pending = std::move(events);
        events.clear();
        std::erase_if(listeners, [](const auto& l) { return Object::Resolve(l.owner) == nullptr; });
        // Listeners may register more listeners while being called, which could reallocate the
        // live list. The owner is resolved again for each call, because an earlier listener may
        // have destroyed it.
        auto copy = listeners;
        for (const auto& event : pending)
            for (const auto& l : copy)
                if (Object::Resolve(l.owner)) l.call(event);
    };
    send(st.tearListeners, st.tears);
    send(st.breakListeners, st.breaks);
    send(st.hitListeners, st.hits);
}

// ---- stepping ----

void ParticleSolver::BeforeRigidStep(const RigidBodyAccess& bodies, float dt) {
    // While the solver is inactive nothing is built, and queued actors simply wait.
    if (!isActiveAndEnabled()) return;
    Build();
    PrepareStep(&bodies);
}

void ParticleSolver::AfterRigidStep(RigidBodyAccess& bodies, float dt) {
    if (!isActiveAndEnabled()) return;
    Simulate(&bodies, dt);
    SendEvents();
}

// Passing no body access holds rigid bodies still at their component poses and hands no pushes
// back. Unlike the hooks, it runs on an inactive solver too.
void ParticleSolver::StepAlone(float dt) {
    Build();
    PrepareStep(nullptr);
    Simulate(nullptr, dt);
    SendEvents();
}

} // namespace engine
