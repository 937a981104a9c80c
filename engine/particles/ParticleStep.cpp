// One step of the particle solver: the bodies' paths and the colliders for the step, the packed
// constraints and the broadphase, then the substeps (their kernels are in ParticleSubsteps.cpp),
// then tearing, breaking, plasticity and the pushes handed back to the bodies.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleActor.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/ParticleState.h"
#include "engine/particles/ParticleSubsteps.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {


// A mirrored object has negative scale; sizes need its magnitude only.
Vector3 AbsScale(Vector3 s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

/// The collider as a particle shape; false for kinds the solver does not know or empty meshes.
bool MirrorShape(Collider& collider, ParticleColliderShape& shape) {
    // Sizes are baked with the scale here, while the centre goes through the full transform
    // further down, so a mirrored object still puts its offset centre on the proper side.
    const Transform& t = collider.transform();
    const Vector3 scale = AbsScale(t.lossyScale());
    Vector3 center;
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Box;
        // Size (1, 2, 1) under scale (2, -1, 1) gives half extents (1, 1, 0.5).
        shape.halfExtents = AbsScale(Vector3::Scale(box->size, scale)) * 0.5f;
        center = box->center;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Sphere;
        // A sphere stays a sphere under uneven scale, taking the largest axis: radius 0.5 under
        // scale (1, 2, 3) becomes 1.5.
        shape.radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        center = sphere->center;
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Capsule;
        const int axis = std::clamp(capsule->direction, 0, 2);
        shape.axis = axis;
        // The two axes across the capsule set its radius; for axis 1 those are 2 and 0.
        shape.radius = capsule->radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // Half the length between the cap centres. Height 2 with radius 0.5 gives 0.5; height 0.8
        // with the same radius would give -0.1 and is held at 0, which leaves a sphere.
        shape.halfHeight = std::max(0.0f, capsule->height * scale[axis] * 0.5f - shape.radius);
        center = capsule->center;
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&collider)) {
        // Without vertices the bounds below would stay infinite.
        if (!mesh->sharedMesh || mesh->sharedMesh->vertices.empty()) return false;
        shape.kind = ParticleColliderShape::Kind::Mesh;
        // A raw pointer into the shared mesh, which therefore has to outlive the step; PrepareStep
        // makes the shapes anew each time.
        shape.mesh = mesh->sharedMesh.get();
        // The signed scale is kept, unlike for the other kinds, so that a mirrored mesh keeps its
        // mirrored vertices. Taking the minimum and maximum after scaling keeps `lo` below `hi`
        // even then.
        shape.meshScale = t.lossyScale();
        Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
        for (const Vector3& v : shape.mesh->vertices) {
            Vector3 s = Vector3::Scale(v, shape.meshScale);
            lo = Vector3::Min(lo, s);
            hi = Vector3::Max(hi, s);
        }
        shape.localMeshCenter = (lo + hi) * 0.5f;
        shape.halfExtents = (hi - lo) * 0.5f;
    } else {
        return false;
    }
    shape.friction = collider.surface().dynamicFriction;
    // Previous and current pose start equal, so a collider without a body shows no motion over the
    // step.
    shape.position = shape.previousPosition = t.TransformPoint(center);
    shape.rotation = shape.previousRotation = t.rotation();
    // An exact comparison: the slightest rotation counts as not axis aligned.
    shape.axisAligned = shape.rotation == Quaternion::identity;
    return true;
}

// Fills in the pose only; mass, inertia and velocities keep their defaults, which is enough for a
// body that is held still.
RigidBodyState StateFromComponent(const Rigidbody& body) {
    RigidBodyState s;
    s.position = body.position();
    s.rotation = body.rotation();
    s.centerOfMass = body.worldCenterOfMass();
    return s;
}

} // namespace

float ParticleBodyProxy::InverseMassAlong(Vector3 r, Vector3 n) const {
    // Zero inverse mass makes the body immovable to the particles.
    if (!dynamic) return 0;
    Vector3 rn = Vector3::Cross(r, n);
    // The linear part plus what turning the body yields at that point, with `n` of unit length.
    // For inverse mass 0.5, r = (1, 0, 0), n = (0, 1, 0) and an inverse inertia of 2 about z, the
    // result is 0.5 + 2 = 2.5; a push straight through the centre sees only 0.5.
    return end.inverseMass + Vector3::Dot(rn, end.InverseInertiaTimes(rn));
}

void ParticleBodyProxy::Push(Vector3 p, Vector3 r) {
    if (!dynamic) return;
    // A push of (0, -0.2, 0) on a body of inverse mass 0.5 moves it down by 0.1 m. Only the
    // corrections change here; `com` and `rotation` take them in when MoveBodies runs for a later
    // substep.
    offset += p * end.inverseMass;
    turn += end.InverseInertiaTimes(Vector3::Cross(r, p));
    // Simulate hands corrections back only for bodies with this mark.
    pushed = true;
}

void ParticleSolver::BuildTethers() {
    State& st = *_state;
    // Tethers change with the pins, the tears and which bodies give; otherwise last step's stand.
    std::vector<int>& signature = st.scratchSignature;
    signature.clear();
    // Encodes proxy and dynamic flag in one number: proxy 3 gives 7 when it can be moved and 6
    // when not, and -1 means a pin without a body. A body turning kinematic thus triggers a
    // rebuild although no pin changed.
    for (const ParticlePin& pin : st.pins)
        signature.push_back(pin.proxy < 0 ? -1 : pin.proxy * 2 + (st.proxies[size_t(pin.proxy)].dynamic ? 1 : 0));
    if (!st.topologyDirty && signature == st.tetherSignature) {
        // The tethers stand, but their forces are summed afresh each step.
        for (RopeTether& t : st.tethers) t.forceSum = 0;
        return;
    }
    // Swapping keeps both buffers allocated; the old signature becomes the scratch space of the
    // next call.
    std::swap(st.tetherSignature, signature);
    st.tethers.clear();
    if (st.pins.empty()) return;
    // Per actor: its structural constraints by element.
    std::vector<std::vector<int>>& elements = st.scratchElements;
    elements.resize(st.actors.size());
    for (auto& list : elements) list.clear();
    for (size_t c = 0; c < st.distances.size(); ++c) {
        const DistanceConstraint& d = st.distances[c];
        // Bend links have no element index and carry no length along the rope.
        if (d.element < 0) continue;
        auto& list = elements[size_t(d.actor)];
        // Gaps are filled with -1, so an element that has no constraint is later counted as
        // broken.
        if (list.size() <= size_t(d.element)) list.resize(size_t(d.element) + 1, -1);
        list[size_t(d.element)] = int(c);
    }
    for (size_t a = 0; a < st.actors.size(); ++a) {
        const auto& list = elements[a];
        if (list.empty()) continue;
        const int first = st.actors[a].first, count = st.actors[a].count;
        // The anchors of this rope: pins that do not give (static, or on a body it cannot move).
        auto& anchors = st.scratchAnchors;  // (local particle, pin)
        anchors.clear();
        for (size_t p = 0; p < st.pins.size(); ++p) {
            const ParticlePin& pin = st.pins[p];
            // A dynamic pin yields to the rope and cannot serve as an anchor.
            if (pin.particle < first || pin.particle >= first + count || pin.dynamic) continue;
            anchors.emplace_back(pin.particle - first, int(p));
        }
        if (anchors.empty()) continue;
        // Prefix sums over the elements: rest length, and how many are torn or missing.
        std::vector<float>& restSum = st.scratchLength;
        std::vector<int>& brokenSum = st.scratchBroken;
        // Element e joins particles e and e + 1, so entry k is the rest length from particle 0 to
        // particle k. With three elements of 0.1 m the sums are 0, 0.1, 0.2, 0.3, and particles 1
        // and 3 are 0.2 m apart along the rope.
        restSum.assign(list.size() + 1, 0);
        brokenSum.assign(list.size() + 1, 0);
        for (size_t e = 0; e < list.size(); ++e) {
            const bool gone = list[e] < 0 || st.distances[size_t(list[e])].torn;
            restSum[e + 1] = restSum[e] + (list[e] < 0 ? 0 : st.distances[size_t(list[e])].rest);
            brokenSum[e + 1] = brokenSum[e] + (gone ? 1 : 0);
        }
        // Adds at most one tether for a point of the rope, to the anchor nearest along it, since
        // the shortest length is the tightest limit.
        auto tether = [&](int local, RopeTether t) {
            float best = 0;
            bool found = false;
            for (auto [at, pin] : anchors) {
                // A particle that is itself anchored needs no tether.
                if (at == local) return;
                int from = std::min(at, local), to = std::max(at, local);
                // Unequal broken counts mean a torn or missing element lies in between, so that
                // anchor no longer carries this particle. The first test skips particles past the
                // last element.
                if (to > int(list.size()) || brokenSum[size_t(to)] != brokenSum[size_t(from)]) continue;
                float length = restSum[size_t(to)] - restSum[size_t(from)];
                if (!found || length < best) {
                    best = length;
                    found = true;
                    t.anchorPin = pin;
                    t.firstElement = list[size_t(from)];
                    // The end is exclusive: from particle 2 to 5 the run covers elements 2, 3 and
                    // 4. Since `at` differs from `local`, the run holds at least one element, and
                    // the broken test has ruled out -1 entries.
                    t.endElement = list[size_t(to - 1)] + 1;
                }
            }
            if (!found) return;
            t.maxDistance = best;
            st.tethers.push_back(t);
        };
        for (int i = 0; i < count; ++i) {
            RopeTether t;
            // One tether for each particle that is cut off from no anchor and is not one itself.
            t.particle = first + i;
            tether(i, t);
        }
        for (size_t p = 0; p < st.pins.size(); ++p) {
            const ParticlePin& pin = st.pins[p];
            if (!pin.dynamic || pin.proxy < 0 || pin.particle < first || pin.particle >= first + count) continue;
            // A dynamic pin whose body cannot be moved this step gets no body tether; the
            // signature above notices when that changes.
            if (!st.proxies[size_t(pin.proxy)].dynamic) continue;
            RopeTether t;
            t.bodyPin = int(p);
            // The tether is measured to the pinned particle, but it holds the body point behind
            // it.
            tether(pin.particle - first, t);
        }
    }
}

int ParticleSolver::State::ProxyOf(Rigidbody& body, const RigidBodyAccess* bodies) {
    // One proxy per body, shared by all its pins and colliders, so that their pushes add up in one
    // place.
    for (size_t i = 0; i < proxies.size(); ++i)
        if (proxies[i].body.get() == &body) return int(i);
    ParticleBodyProxy proxy;
    proxy.body = &body;
    if (!bodies || !bodies->Read(body, proxy.start)) {
        proxy.start = StateFromComponent(body);
        // A failed read marks the proxy invalid, and Simulate then keeps that body still. Having
        // no access at all is not a failure.
        proxy.valid = bodies == nullptr;
    }
    // Start and end agree until Simulate reads where the body went.
    proxy.end = proxy.start;
    proxy.com = proxy.previousCom = proxy.start.centerOfMass;
    proxy.rotation = proxy.previousRotation = proxy.start.rotation;
    proxies.push_back(proxy);
    // Callers keep the index, not a reference, because adding another proxy may move the array.
    return int(proxies.size()) - 1;
}

void ParticleSolver::PrepareStep(const RigidBodyAccess* bodies) {
    State& st = *_state;
    st.proxies.clear();
    st.colliders.clear();
    // Runs before the rigid step, so the body poses and transforms read here are the start of the
    // particles' path; Simulate reads the end.
    for (ParticlePin& pin : st.pins) {
        pin.proxy = -1;
        if (Rigidbody* body = pin.body.get()) pin.proxy = st.ProxyOf(*body, bodies);
        else if (Transform* t = pin.transform.get()) pin.startTarget = t->TransformPoint(pin.local);
    }
    if (auto* registry = scene().FindService<ParticleColliderRegistry>()) {
        std::vector<Collider*> found;
        for (const Ref<ParticleCollider>& ref : registry->colliders) {
            ParticleCollider* pc = ref.get();
            if (!pc || !pc->isActiveAndEnabled()) continue;
            found.clear();  // GetComponents appends
            pc->gameObject().GetComponents<Collider>(found);
            for (Collider* collider : found) {
                // Triggers let things pass and must not stop particles.
                if (!collider->enabled() || collider->isTrigger) continue;
                ParticleColliderShape shape;
                if (!MirrorShape(*collider, shape)) continue;
                if (Rigidbody* body = collider->attachedRigidbody()) {
                    shape.proxy = st.ProxyOf(*body, bodies);
                    // The body may turn during the step, whatever its rotation is now.
                    shape.axisAligned = false;
                    const ParticleBodyProxy& proxy = st.proxies[size_t(shape.proxy)];
                    const Quaternion inv = Quaternion::Inverse(proxy.start.rotation);
                    // Stored relative to the centre of mass, the frame the proxies move. With the
                    // centre at (0, 1, 0), no rotation and the shape at (0, 1.5, 0), this is (0,
                    // 0.5, 0).
                    shape.localPosition = inv * (shape.position - proxy.start.centerOfMass);
                    shape.localRotation = inv * shape.rotation;
                }
                st.colliders.push_back(shape);
            }
        }
    }
    // Tells Simulate that the start of the step has been read.
    st.collidersMirrored = true;
}

namespace {

/// The packed links of the distances that still hold. Actors share no distance constraints, so
/// the links of a few actors are interleaved: each actor's own links keep their order (the result
/// is the same), while the processor works on several independent chains at once instead of
/// waiting on each link's particles from the one before.
void PackLinks(ParticleSolver::State& st) {
    constexpr size_t kInterleave = 8;
    std::vector<std::vector<DistanceLink>> perActor(st.actors.size());
    for (size_t c = 0; c < st.distances.size(); ++c) {
        const DistanceConstraint& d = st.distances[c];
        if (d.torn) continue;
        // A bend link over a torn element would keep pushing two loose pieces apart, so it goes
        // with either element it spans.
        if (d.element < 0 && (st.distances[size_t(d.spansA)].torn || st.distances[size_t(d.spansB)].torn)) continue;
        // The constraint index is kept so the force summed per link can be written back to
        // `distances`.
        perActor[size_t(d.actor)].push_back({d.i, d.j, d.rest, d.compliance, d.element < 0, int(c)});
    }
    st.links.clear();
    for (size_t group = 0; group < perActor.size(); group += kInterleave) {
        const size_t end = std::min(perActor.size(), group + kInterleave);
        size_t longest = 0;
        for (size_t a = group; a < end; ++a) longest = std::max(longest, perActor[a].size());
        // Takes the q-th link of each actor in the group in turn: with three links in A and one in
        // B the order is A0, B0, A1, A2.
        for (size_t q = 0; q < longest; ++q)
            for (size_t a = group; a < end; ++a)
                if (q < perActor[a].size()) st.links.push_back(perActor[a][q]);
    }
    // Must match `links` in size, as both are indexed together.
    st.linkForce.assign(st.links.size(), 0);
}

/// Each collider's world box over the whole step, and the broadphase over them.
void BoundColliders(ParticleSolver::State& st) {
    st.colliderBounds.resize(st.colliders.size());
    for (size_t k = 0; k < st.colliders.size(); ++k) {
        ParticleColliderShape& c = st.colliders[k];
        ParticleBox& box = st.colliderBounds[k];
        box.min = Vector3::positiveInfinity;
        box.max = Vector3::negativeInfinity;
        // A collider without a body stays put, so its one pose bounds it.
        if (c.proxy < 0) {
            GrowByShapeBounds(c, box.min, box.max);
            continue;
        }
        const ParticleBodyProxy& p = st.proxies[size_t(c.proxy)];
        // The box joins the poses at both ends of the step, which is why the bodies' end states
        // have to be read first.
        for (const RigidBodyState* s : {&p.start, &p.end}) {
            c.position = s->centerOfMass + s->rotation * c.localPosition;
            c.rotation = s->rotation * c.localRotation;
            GrowByShapeBounds(c, box.min, box.max);
        }
        box.min -= Vector3::one * 0.05f;  // room for the pushes of this step
        box.max += Vector3::one * 0.05f;
        // The loop leaves the shape at its end pose. It is put back to the start, because the
        // first MoveBodies takes the current pose as the previous one.
        c.position = c.previousPosition = p.start.centerOfMass + p.start.rotation * c.localPosition;
        c.rotation = c.previousRotation = p.start.rotation * c.localRotation;
    }
    st.broadphase.Build(st.colliderBounds);
}

/// Candidate colliders per chunk of particles, from where the chunk can get to this step.
void GatherCandidates(ParticleSolver::State& st, float dt, Vector3 g, float maxSpeed) {
    using State = ParticleSolver::State;
    const size_t count = st.x.size();
    // Rounds up so a partly filled last chunk counts: 33 particles make 3 chunks of 16.
    const size_t chunks = (count + State::kChunk - 1) / State::kChunk;
    // All zeros gives each chunk an empty range, which is what the early return for no colliders
    // relies on.
    st.chunkStart.assign(chunks + 1, 0);
    st.chunkCandidates.clear();
    if (st.colliders.empty()) return;
    // External forces and pins can pull a chunk further than its velocity says.
    const float slack = 0.1f + maxSpeed * dt * 0.25f;
    for (size_t c = 0; c < chunks; ++c) {
        st.chunkStart[c] = int(st.chunkCandidates.size());
        ParticleBox box{Vector3::positiveInfinity, Vector3::negativeInfinity};
        float reach = 0;
        const size_t end = std::min(count, (c + 1) * State::kChunk);
        for (size_t i = c * State::kChunk; i < end; ++i) {
            // The gravity term is twice the free-fall distance of half g·dt², so the box errs on
            // the large side.
            const Vector3 to = st.x[i] + st.v[i] * dt + g * (dt * dt);
            box.min = Vector3::Min(box.min, Vector3::Min(st.x[i], to));
            box.max = Vector3::Max(box.max, Vector3::Max(st.x[i], to));
            // The chunk shares one box, so its largest radius counts for all its particles.
            reach = std::max(reach, st.radius[i]);
        }
        reach += slack;
        box.min -= Vector3::one * reach;
        box.max += Vector3::one * reach;
        st.broadphase.Query(box, st.chunkCandidates);
    }
    // Closes the last range: chunk c owns the candidates from `chunkStart[c]` up to `chunkStart[c
    // + 1]`.
    st.chunkStart[chunks] = int(st.chunkCandidates.size());
}

/// Bodies, colliders and pin targets at the end of substep `s`, with what the particles pushed so far.
void MoveBodies(ParticleSolver::State& st, const Substep& s) {
    for (size_t b = 0; b < st.proxies.size(); ++b) {
        ParticleBodyProxy& p = st.proxies[b];
        p.previousCom = p.com;
        p.previousRotation = p.rotation;
        // Recorded before the drift and pushes of this substep, so the difference from them is
        // everything the corrections changed in it.
        st.offsetAtStart[b] = p.offset;
        st.turnAtStart[b] = p.turn;
        p.offset += p.offsetVelocity * s.h;
        p.turn += p.turnVelocity * s.h;
        // The path from the rigid step is interpolated and the particles' correction laid on top,
        // so pushing a body does not alter the path itself.
        p.com = Vector3::Lerp(p.start.centerOfMass, p.end.centerOfMass, s.along) + p.offset;
        p.rotation = FromRotationVector(p.turn) * Quaternion::Slerp(p.start.rotation, p.end.rotation, s.along);
    }
    for (ParticleColliderShape& c : st.colliders) {
        // Shapes without a body keep the pose PrepareStep gave them.
        if (c.proxy < 0) continue;
        const ParticleBodyProxy& p = st.proxies[size_t(c.proxy)];
        c.previousPosition = c.position;
        c.previousRotation = c.rotation;
        c.position = p.Point(c.localPosition);
        c.rotation = p.rotation * c.localRotation;
        c.axisAligned = false;
    }
    st.pinTarget.resize(st.pins.size());
    for (size_t i = 0; i < st.pins.size(); ++i) {
        const ParticlePin& pin = st.pins[i];
        // Needs the proxies moved above. Pins without a body slide from their start target to
        // their end target instead; in the first of 4 substeps that is a quarter of the way.
        st.pinTarget[i] = pin.proxy >= 0 ? st.proxies[size_t(pin.proxy)].Point(pin.local)
                                         : Vector3::Lerp(pin.startTarget, pin.endTarget, s.along);
    }
}

} // namespace

void ParticleSolver::Simulate(RigidBodyAccess* bodies, float dt) {
    State& st = *_state;
    // A step without duration leaves everything alone, external forces included.
    if (dt <= 0) return;
    // Covers a call with no preparation before it, such as when the solver was enabled between the
    // two hooks; the start poses are then read only now.
    if (!st.collidersMirrored) PrepareStep(bodies);
    st.collidersMirrored = false;
    // A count of 0 runs as 1, and 200 as 64.
    const int n = std::clamp(substeps, 1, kMaxSubsteps);
    const Vector3 g = useWorldGravity ? Physics::gravity : gravity;

    // The bodies' paths over the step.
    for (ParticleBodyProxy& proxy : st.proxies) {
        Rigidbody* body = proxy.body.get();
        if (bodies && body && proxy.valid && bodies->Read(*body, proxy.end)) {
            proxy.dynamic = proxy.end.inverseMass > 0;
            // A kinematic body moved with MovePosition is already at its target when the step
            // starts; the velocity Bullet gave it for the move says where it came from.
            if (!proxy.dynamic && proxy.start.centerOfMass == proxy.end.centerOfMass && proxy.start.rotation == proxy.end.rotation &&
                (proxy.end.velocity.sqrMagnitude() > 0 || proxy.end.angularVelocity.sqrMagnitude() > 0)) {
                // At 2 m/s and a step of 0.02 s the start is put 0.04 m behind the target, so
                // particles meet a moving body instead of one that has jumped.
                proxy.start.centerOfMass = proxy.end.centerOfMass - proxy.end.velocity * dt;
                proxy.start.rotation = FromRotationVector(proxy.end.angularVelocity * -dt) * proxy.end.rotation;
                // The proxy's current pose was set from the old start and has to follow it, or the
                // first substep would see the wrong previous pose.
                proxy.com = proxy.previousCom = proxy.start.centerOfMass;
                proxy.rotation = proxy.previousRotation = proxy.start.rotation;
            }
        } else {
            // A body that cannot be read, or a step without the rigid world, is treated as an
            // immovable obstacle at its start pose.
            proxy.end = proxy.start;
            proxy.dynamic = false;
        }
    }
    for (ParticlePin& pin : st.pins)
        if (pin.proxy < 0)
            if (Transform* t = pin.transform.get()) pin.endTarget = t->TransformPoint(pin.local);

    // Needs the `dynamic` flags set above, and must come before the dirty flag is cleared, since
    // it and PackLinks both depend on it.
    BuildTethers();
    if (st.topologyDirty) PackLinks(st);
    st.topologyDirty = false;
    BoundColliders(st);
    // Queries the broadphase that BoundColliders has just built.
    GatherCandidates(st, dt, g, maxSpeed);

    for (DistanceConstraint& c : st.distances) c.forceSum = 0;
    std::fill(st.linkForce.begin(), st.linkForce.end(), 0.0f);
    for (ParticlePin& p : st.pins) p.forceSum = 0;
    // Corrections start from nothing each step; what earlier ones did is already in the bodies'
    // own state.
    for (ParticleBodyProxy& p : st.proxies) p.offset = p.offsetVelocity = p.turn = p.turnVelocity = p.contactVelocity = Vector3{};
    st.offsetAtStart.resize(st.proxies.size());
    st.turnAtStart.resize(st.proxies.size());

    Substep sub;
    sub.count = n;
    sub.h = dt / float(n);
    sub.gravity = g;
    // With damping 0.2 and a substep of 0.005 s a particle keeps 0.999 of its velocity. The floor
    // at 0 stops strong damping from reversing it.
    sub.keep = std::max(0.0f, 1 - damping * sub.h);
    // 60 m/s over 0.005 s allows 0.3 m per substep.
    sub.maxMove = maxSpeed * sub.h;
    NanWatch nan;
    for (int k = 0; k < n; ++k) {
        sub.index = k;
        // Counts from k + 1, so the last substep ends exactly at 1, the bodies' end pose.
        sub.along = float(k + 1) / float(n);
        // Bodies, colliders and pin targets move first, since they are what the particles are
        // solved against in this substep.
        MoveBodies(st, sub);
        IntegrateParticles(st, sub, nan);
        SolveDistances(st, sub);
        SolveTethers(st, sub);
        MatchShapes(st, sub);
        SolvePins(st, sub);
        CollideParticles(st, sub);
        UpdateVelocities(st, sub, nan);
    }
    // Torn constraints and bend links left out of the packing have no link and keep the 0 set
    // before the substeps.
    for (size_t l = 0; l < st.links.size(); ++l) st.distances[size_t(st.links[l].constraint)].forceSum = st.linkForce[l];
    const bool nanSeen = nan.first >= 0;
    const int firstNan = nan.first;

    if (nanSeen) {
        // Counts steps in which a reset happened, not particles.
        _nanResets += 1;
        if (!st.nanLogged) {
            st.nanLogged = true;
            Log::Error("[ParticleSolver] " + TemplateObjectPath(*this) + ": particle " + std::to_string(firstNan) +
                       " became NaN and was reset (logged once)");
        }
    }

    // Tearing and breaking from the mean force of the step; a tether's load runs through its elements.
    // Each tether loads a run of its rope's elements (contiguous in `distances`): sum them as a
    // running total of loads starting and ending, not element by element.
    if (!st.tethers.empty()) {
        // One extra slot, because the exclusive end of a run can equal the number of constraints.
        st.tetherLoad.assign(st.distances.size() + 1, 0);
        for (const RopeTether& t : st.tethers) {
            // Loads of 10 on elements 0 to 2 and 5 on element 0 are stored as 15, -5, 0, -10, and
            // the running total reads 15, 10, 10 for the three elements.
            st.tetherLoad[size_t(t.firstElement)] += t.forceSum;
            st.tetherLoad[size_t(t.endElement)] -= t.forceSum;
            // The tether carries part of the body's load past the pin's own constraint; adding it
            // here makes the pin's force, and so its breaking, reflect the whole load.
            if (t.bodyPin >= 0) st.pins[size_t(t.bodyPin)].forceSum += t.forceSum;
        }
        float load = 0;
        for (size_t e = 0; e < st.distances.size(); ++e) {
            load += st.tetherLoad[e];
            st.distances[e].forceSum += load;
        }
    }
    // A rope parts at one place per step, where it is loaded furthest past its resistance: the
    // tear unloads the rest.
    std::vector<int>& worst = st.worstElement;
    worst.assign(st.actors.size(), -1);
    for (size_t i = 0; i < st.distances.size(); ++i) {
        DistanceConstraint& c = st.distances[i];
        // Averaged over the substeps: a sum of 400 over 4 substeps is 100 N.
        c.lastForce = c.forceSum / float(n);
        // Carrying exactly the resistance does not tear; bend links and elements with resistance 0
        // are passed over.
        if (c.element < 0 || c.torn || c.tearForce <= 0 || c.lastForce <= c.tearForce) continue;
        int& w = worst[size_t(c.actor)];
        // Compared by ratio, not by force: 90 N against 60 (1.5) goes before 120 N against 100
        // (1.2). On a tie the lower index stays.
        if (w < 0 || c.lastForce / c.tearForce > st.distances[size_t(w)].lastForce / st.distances[size_t(w)].tearForce) w = int(i);
    }
    for (int i : worst) {
        if (i < 0) continue;
        DistanceConstraint& c = st.distances[size_t(i)];
        c.torn = true;
        // The links and tethers are repacked in the next step, so the torn element stops holding
        // from then on.
        st.topologyDirty = true;
        ++_tearCount;
        st.tears.push_back({st.actors[size_t(c.actor)].ref, c.element, c.lastForce});
    }
    for (size_t p = 0; p < st.pins.size();) {
        ParticlePin& pin = st.pins[p];
        const float f = pin.forceSum / float(n);
        ParticleAttachment* owner = pin.owner.get();
        if (owner) owner->_force = f;
        // The threshold is read from the attachment each step, so a change to it takes effect
        // without rebuilding the pin; 0 keeps the pin from breaking.
        if (owner && owner->breakThreshold > 0 && f > owner->breakThreshold) {
            owner->_broken = true;
            // The event copies the owner before the erase, after which `pin` refers to a different
            // pin or to none.
            st.breaks.push_back({pin.owner, f});
            st.pins.erase(st.pins.begin() + long(p));
            st.topologyDirty = true;
            // The next pin has moved into slot p, so p must not advance.
            continue;
        }
        ++p;
    }

    // Plasticity: a dent past the yield becomes part of the rest shape.
    for (ShapeCluster& cl : st.clusters) {
        if (cl.plasticity <= 0) continue;
        const Quaternion inv = Quaternion::Inverse(cl.rotation);
        Vector3 mean;
        for (int i = 0; i < cl.count; ++i) {
            // The deviation from the rest shape, seen in the cluster's own unrotated frame so that
            // moving or turning as a whole is no deformation.
            Vector3 d = inv * (st.x[size_t(cl.first + i)] - cl.center) - cl.rest[size_t(i)];
            // With a yield of 0.1 m and plasticity 0.5, a dent of 0.2 m moves the rest point by
            // 0.1 m, while one of 0.08 m leaves it alone.
            if (d.magnitude() > cl.plasticYield) cl.rest[size_t(i)] += d * cl.plasticity;
            mean += cl.rest[size_t(i)];
        }
        mean /= float(cl.count);
        // A dent on one side shifts the average of the rest offsets; taking it out keeps them
        // centred on zero.
        for (Vector3& r : cl.rest) r -= mean;
    }

    // What the particles did to the bodies: their corrections and the velocity that goes with them.
    if (bodies)
        for (ParticleBodyProxy& p : st.proxies) {
            Rigidbody* body = p.body.get();
            // Bodies the particles did not touch are left entirely to the rigid world.
            if (!p.pushed || !p.dynamic || !body) continue;
            bodies->Displace(*body, p.offset, p.turn);
            bodies->ChangeVelocity(*body, p.offsetVelocity, p.turnVelocity);
            // At most one hit per body and step, judged by contacts alone and only above the set
            // speed.
            if (float speed = p.contactVelocity.magnitude(); speed > hitSpeed) st.hits.push_back({p.body, speed});
        }
    // External forces last for one step, so a lasting force has to be set again before each.
    for (Vector3& f : st.force) f = Vector3{};
}

} // namespace engine
