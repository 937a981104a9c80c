// One step of the particle solver: the bodies' paths and the colliders for the step, then
// substeps of integration, constraints (stretch and bend, shape matching, attachments) and
// collisions, then tearing, breaking, plasticity and the pushes handed back to the bodies.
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
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The rotation of rotation vector `w` (rad).
Quaternion FromRotationVector(Vector3 w) {
    float angle = w.magnitude();
    if (angle < 1e-9f) return Quaternion::identity;
    Vector3 axis = w / angle * std::sin(angle * 0.5f);
    return Quaternion{axis.x, axis.y, axis.z, std::cos(angle * 0.5f)};
}

Vector3 AbsScale(Vector3 s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

/// The collider as a particle shape; false for kinds the solver does not know or empty meshes.
bool MirrorShape(Collider& collider, ParticleColliderShape& shape) {
    const Transform& t = collider.transform();
    const Vector3 scale = AbsScale(t.lossyScale());
    Vector3 center;
    if (auto* box = dynamic_cast<BoxCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Box;
        shape.halfExtents = AbsScale(Vector3::Scale(box->size, scale)) * 0.5f;
        center = box->center;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Sphere;
        shape.radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        center = sphere->center;
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&collider)) {
        shape.kind = ParticleColliderShape::Kind::Capsule;
        const int axis = std::clamp(capsule->direction, 0, 2);
        shape.axis = axis;
        shape.radius = capsule->radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        shape.halfHeight = std::max(0.0f, capsule->height * scale[axis] * 0.5f - shape.radius);
        center = capsule->center;
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(&collider)) {
        if (!mesh->sharedMesh || mesh->sharedMesh->vertices.empty()) return false;
        shape.kind = ParticleColliderShape::Kind::Mesh;
        shape.mesh = mesh->sharedMesh.get();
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
    shape.position = shape.previousPosition = t.TransformPoint(center);
    shape.rotation = shape.previousRotation = t.rotation();
    shape.axisAligned = shape.rotation == Quaternion::identity;
    return true;
}

RigidBodyState StateFromComponent(const Rigidbody& body) {
    RigidBodyState s;
    s.position = body.position();
    s.rotation = body.rotation();
    s.centerOfMass = body.worldCenterOfMass();
    return s;
}

} // namespace

float ParticleBodyProxy::InverseMassAlong(Vector3 r, Vector3 n) const {
    if (!dynamic) return 0;
    Vector3 rn = Vector3::Cross(r, n);
    return end.inverseMass + Vector3::Dot(rn, end.InverseInertiaTimes(rn));
}

void ParticleBodyProxy::Push(Vector3 p, Vector3 r) {
    if (!dynamic) return;
    offset += p * end.inverseMass;
    turn += end.InverseInertiaTimes(Vector3::Cross(r, p));
    pushed = true;
}

void ParticleSolver::BuildTethers() {
    State& st = *_state;
    st.tethers.clear();
    if (st.pins.empty()) return;
    // Per actor: its structural constraints by element.
    std::vector<std::vector<int>>& elements = st.scratchElements;
    elements.resize(st.actors.size());
    for (auto& list : elements) list.clear();
    for (size_t c = 0; c < st.distances.size(); ++c) {
        const DistanceConstraint& d = st.distances[c];
        if (d.element < 0) continue;
        auto& list = elements[size_t(d.actor)];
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
            if (pin.particle < first || pin.particle >= first + count || pin.dynamic) continue;
            anchors.emplace_back(pin.particle - first, int(p));
        }
        if (anchors.empty()) continue;
        // Prefix sums over the elements: rest length, and how many are torn or missing.
        std::vector<float>& restSum = st.scratchLength;
        std::vector<int>& brokenSum = st.scratchBroken;
        restSum.assign(list.size() + 1, 0);
        brokenSum.assign(list.size() + 1, 0);
        for (size_t e = 0; e < list.size(); ++e) {
            const bool gone = list[e] < 0 || st.distances[size_t(list[e])].torn;
            restSum[e + 1] = restSum[e] + (list[e] < 0 ? 0 : st.distances[size_t(list[e])].rest);
            brokenSum[e + 1] = brokenSum[e] + (gone ? 1 : 0);
        }
        auto tether = [&](int local, RopeTether t) {
            float best = 0;
            bool found = false;
            for (auto [at, pin] : anchors) {
                if (at == local) return;
                int from = std::min(at, local), to = std::max(at, local);
                if (to > int(list.size()) || brokenSum[size_t(to)] != brokenSum[size_t(from)]) continue;
                float length = restSum[size_t(to)] - restSum[size_t(from)];
                if (!found || length < best) {
                    best = length;
                    found = true;
                    t.anchorPin = pin;
                    t.firstElement = list[size_t(from)];
                    t.endElement = list[size_t(to - 1)] + 1;
                }
            }
            if (!found) return;
            t.maxDistance = best;
            st.tethers.push_back(t);
        };
        for (int i = 0; i < count; ++i) {
            RopeTether t;
            t.particle = first + i;
            tether(i, t);
        }
        for (size_t p = 0; p < st.pins.size(); ++p) {
            const ParticlePin& pin = st.pins[p];
            if (!pin.dynamic || pin.proxy < 0 || pin.particle < first || pin.particle >= first + count) continue;
            if (!st.proxies[size_t(pin.proxy)].dynamic) continue;
            RopeTether t;
            t.bodyPin = int(p);
            tether(pin.particle - first, t);
        }
    }
}

int ParticleSolver::State::ProxyOf(Rigidbody& body, const RigidBodyAccess* bodies) {
    for (size_t i = 0; i < proxies.size(); ++i)
        if (proxies[i].body.get() == &body) return int(i);
    ParticleBodyProxy proxy;
    proxy.body = &body;
    if (!bodies || !bodies->Read(body, proxy.start)) {
        proxy.start = StateFromComponent(body);
        proxy.valid = bodies == nullptr;
    }
    proxy.end = proxy.start;
    proxy.com = proxy.previousCom = proxy.start.centerOfMass;
    proxy.rotation = proxy.previousRotation = proxy.start.rotation;
    proxies.push_back(proxy);
    return int(proxies.size()) - 1;
}

void ParticleSolver::PrepareStep(const RigidBodyAccess* bodies) {
    State& st = *_state;
    st.proxies.clear();
    st.colliders.clear();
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
            pc->gameObject().GetComponents<Collider>(found);
            for (Collider* collider : found) {
                if (!collider->enabled() || collider->isTrigger) continue;
                ParticleColliderShape shape;
                if (!MirrorShape(*collider, shape)) continue;
                if (Rigidbody* body = collider->attachedRigidbody()) {
                    shape.proxy = st.ProxyOf(*body, bodies);
                shape.axisAligned = false;
                    const ParticleBodyProxy& proxy = st.proxies[size_t(shape.proxy)];
                    const Quaternion inv = Quaternion::Inverse(proxy.start.rotation);
                    shape.localPosition = inv * (shape.position - proxy.start.centerOfMass);
                    shape.localRotation = inv * shape.rotation;
                }
                st.colliders.push_back(shape);
            }
        }
    }
    st.collidersMirrored = true;
}

void ParticleSolver::Simulate(RigidBodyAccess* bodies, float dt) {
    State& st = *_state;
    if (dt <= 0) return;
    if (!st.collidersMirrored) PrepareStep(bodies);
    st.collidersMirrored = false;
    const int n = std::max(1, substeps);
    const float h = dt / float(n);
    const Vector3 g = useWorldGravity ? Physics::gravity : gravity;
    const size_t count = st.x.size();

    // The bodies' paths over the step.
    for (ParticleBodyProxy& proxy : st.proxies) {
        Rigidbody* body = proxy.body.get();
        if (bodies && body && proxy.valid && bodies->Read(*body, proxy.end)) {
            proxy.dynamic = proxy.end.inverseMass > 0;
        } else {
            proxy.end = proxy.start;
            proxy.dynamic = false;
        }
    }
    for (ParticlePin& pin : st.pins)
        if (pin.proxy < 0)
            if (Transform* t = pin.transform.get()) pin.endTarget = t->TransformPoint(pin.local);

    BuildTethers();

    // Swept bounds of each collider over the step.
    for (ParticleColliderShape& c : st.colliders) {
        c.sweptMin = Vector3::positiveInfinity;
        c.sweptMax = Vector3::negativeInfinity;
        if (c.proxy >= 0) {
            const ParticleBodyProxy& p = st.proxies[size_t(c.proxy)];
            for (const RigidBodyState* s : {&p.start, &p.end}) {
                c.position = s->centerOfMass + s->rotation * c.localPosition;
                c.rotation = s->rotation * c.localRotation;
                GrowByShapeBounds(c, c.sweptMin, c.sweptMax);
            }
            c.sweptMin -= Vector3::one * 0.05f;  // room for the pushes of this step
            c.sweptMax += Vector3::one * 0.05f;
            c.position = c.previousPosition = p.start.centerOfMass + p.start.rotation * c.localPosition;
            c.rotation = c.previousRotation = p.start.rotation * c.localRotation;
        } else {
            GrowByShapeBounds(c, c.sweptMin, c.sweptMax);
        }
    }

    // Candidate colliders per chunk of particles, from where the chunk can get to this step.
    const size_t chunks = (count + State::kChunk - 1) / State::kChunk;
    st.chunkStart.assign(chunks + 1, 0);
    st.chunkCandidates.clear();
    for (size_t c = 0; c < chunks; ++c) {
        st.chunkStart[c] = int(st.chunkCandidates.size());
        if (st.colliders.empty()) continue;
        Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
        float reach = 0;
        const size_t end = std::min(count, (c + 1) * State::kChunk);
        for (size_t i = c * State::kChunk; i < end; ++i) {
            Vector3 to = st.x[i] + st.v[i] * dt + g * (dt * dt);
            lo = Vector3::Min(lo, Vector3::Min(st.x[i], to));
            hi = Vector3::Max(hi, Vector3::Max(st.x[i], to));
            reach = std::max(reach, st.radius[i]);
        }
        // External forces and pins can pull a chunk further than its velocity says.
        reach += 0.1f + maxSpeed * dt * 0.25f;
        lo -= Vector3::one * reach;
        hi += Vector3::one * reach;
        for (size_t k = 0; k < st.colliders.size(); ++k) {
            const ParticleColliderShape& s = st.colliders[k];
            if (s.sweptMin.x > hi.x || s.sweptMax.x < lo.x || s.sweptMin.y > hi.y || s.sweptMax.y < lo.y ||
                s.sweptMin.z > hi.z || s.sweptMax.z < lo.z)
                continue;
            st.chunkCandidates.push_back(int(k));
        }
    }
    st.chunkStart[chunks] = int(st.chunkCandidates.size());

    for (DistanceConstraint& c : st.distances) c.forceSum = 0;
    for (ParticlePin& p : st.pins) p.forceSum = 0;
    for (ParticleBodyProxy& p : st.proxies) p.offset = p.offsetVelocity = p.turn = p.turnVelocity = p.contactVelocity = Vector3{};

    const float keep = std::max(0.0f, 1 - damping * h);
    const float maxStep = maxSpeed * h;
    std::vector<Vector3> offsetAtStart(st.proxies.size()), turnAtStart(st.proxies.size());
    bool nanSeen = false;
    int firstNan = -1;

    for (int k = 0; k < n; ++k) {
        const float s = float(k + 1) / float(n);
        // Bodies and colliders move along their path, with what the particles pushed so far.
        for (size_t b = 0; b < st.proxies.size(); ++b) {
            ParticleBodyProxy& p = st.proxies[b];
            p.previousCom = p.com;
            p.previousRotation = p.rotation;
            offsetAtStart[b] = p.offset;
            turnAtStart[b] = p.turn;
            p.offset += p.offsetVelocity * h;
            p.turn += p.turnVelocity * h;
            p.com = Vector3::Lerp(p.start.centerOfMass, p.end.centerOfMass, s) + p.offset;
            p.rotation = FromRotationVector(p.turn) * Quaternion::Slerp(p.start.rotation, p.end.rotation, s);
        }
        for (ParticleColliderShape& c : st.colliders) {
            if (c.proxy < 0) continue;
            const ParticleBodyProxy& p = st.proxies[size_t(c.proxy)];
            c.previousPosition = c.position;
            c.previousRotation = c.rotation;
            c.position = p.Point(c.localPosition);
            c.rotation = p.rotation * c.localRotation;
            c.axisAligned = false;
        }

        // Integrate.
        for (size_t i = 0; i < count; ++i) {
            st.prev[i] = st.x[i];
            if (st.w[i] <= 0) continue;
            Vector3 v = (st.v[i] + (g + st.force[i] * st.w[i]) * h) * keep;
            Vector3 stepMove = v * h;
            if (stepMove.sqrMagnitude() > maxStep * maxStep) stepMove = stepMove.normalized() * maxStep;
            Vector3 next = st.x[i] + stepMove;
            if (!Finite(next)) {
                nanSeen = true;
                if (firstNan < 0) firstNan = int(i);
                next = Finite(st.x[i]) ? st.x[i] : st.home[i];
                st.prev[i] = next;
                st.v[i] = Vector3{};
            }
            st.x[i] = next;
        }

        // Stretch and bend, alternating the order so that no end of a chain is favoured.
        const float invH2 = 1 / (h * h);
        const size_t dc = st.distances.size();
        for (size_t q = 0; q < dc; ++q) {
            DistanceConstraint& c = st.distances[(k & 1) ? dc - 1 - q : q];
            if (c.torn) continue;
            if (c.element < 0 && (st.distances[size_t(c.spansA)].torn || st.distances[size_t(c.spansB)].torn)) continue;
            const float wi = st.w[size_t(c.i)], wj = st.w[size_t(c.j)];
            const float alpha = c.compliance * invH2;
            const float wsum = wi + wj + alpha;
            if (wsum <= 0) continue;
            Vector3 d = st.x[size_t(c.i)] - st.x[size_t(c.j)];
            float len = d.magnitude();
            if (len < 1e-7f) continue;
            float C = len - c.rest;
            // Bend links only push apart: a rope folds freely below its rest span.
            if (c.element < 0 && C > 0) continue;
            float dl = -C / wsum;
            Vector3 nrm = d / len;
            st.x[size_t(c.i)] += nrm * (wi * dl);
            st.x[size_t(c.j)] -= nrm * (wj * dl);
            c.forceSum += std::abs(dl) * invH2;
        }

        // Tethers: nothing of a rope gets further from where it hangs than the rope is long.
        for (RopeTether& t : st.tethers) {
            const ParticlePin& anchor = st.pins[size_t(t.anchorPin)];
            Vector3 a = anchor.proxy >= 0 ? st.proxies[size_t(anchor.proxy)].Point(anchor.local)
                                          : Vector3::Lerp(anchor.startTarget, anchor.endTarget, s);
            if (t.particle >= 0) {
                Vector3& x = st.x[size_t(t.particle)];
                Vector3 d = x - a;
                float len = d.magnitude();
                if (len > t.maxDistance && len > 1e-7f) {
                    x -= d * ((len - t.maxDistance) / len);
                    t.forceSum += (len - t.maxDistance) / st.w[size_t(t.particle)] * invH2;
                }
                continue;
            }
            const ParticlePin& end = st.pins[size_t(t.bodyPin)];
            ParticleBodyProxy& proxy = st.proxies[size_t(end.proxy)];
            Vector3 p = proxy.Point(end.local);
            Vector3 d = p - a;
            float len = d.magnitude();
            if (len <= t.maxDistance || len < 1e-7f) continue;
            Vector3 nrm = d / len;
            float wb = proxy.InverseMassAlong(p - proxy.com, nrm);
            if (wb <= 0) continue;
            float dl = (len - t.maxDistance) / wb;
            proxy.Push(nrm * -dl, p - proxy.com);
            t.forceSum += dl * invH2;
        }

        // Shape matching: pull toward the best rigid fit of the rest shape.
        for (ShapeCluster& cl : st.clusters) {
            const float ks = 1 - std::pow(1 - std::clamp(cl.stiffness, 0.0f, 1.0f), 1.0f / float(n));
            Vector3 c;
            for (int i = 0; i < cl.count; ++i) c += st.x[size_t(cl.first + i)];
            c /= float(cl.count);
            // A = Σ (x - c) restᵀ, then its rotation by iterated polar decomposition.
            Vector3 col[3] = {};
            for (int i = 0; i < cl.count; ++i) {
                Vector3 p = st.x[size_t(cl.first + i)] - c;
                const Vector3& r = cl.rest[size_t(i)];
                col[0] += p * r.x;
                col[1] += p * r.y;
                col[2] += p * r.z;
            }
            Quaternion q = cl.rotation;
            for (int iter = 0; iter < 4; ++iter) {
                Vector3 rx = q * Vector3::right, ry = q * Vector3::up, rz = q * Vector3::forward;
                Vector3 omega = Vector3::Cross(rx, col[0]) + Vector3::Cross(ry, col[1]) + Vector3::Cross(rz, col[2]);
                float denom = std::abs(Vector3::Dot(rx, col[0]) + Vector3::Dot(ry, col[1]) + Vector3::Dot(rz, col[2])) + 1e-9f;
                omega /= denom;
                if (omega.sqrMagnitude() < 1e-18f) break;
                q = Quaternion::Normalize(FromRotationVector(omega) * q);
            }
            cl.rotation = q;
            cl.center = c;
            for (int i = 0; i < cl.count; ++i) {
                size_t pi = size_t(cl.first + i);
                if (st.w[pi] <= 0) continue;
                Vector3 goal = c + q * cl.rest[size_t(i)];
                st.x[pi] += (goal - st.x[pi]) * ks;
            }
        }

        // Attachments.
        for (ParticlePin& pin : st.pins) {
            const size_t i = size_t(pin.particle);
            const float wi = st.w[i];
            Vector3 target;
            ParticleBodyProxy* proxy = pin.proxy >= 0 ? &st.proxies[size_t(pin.proxy)] : nullptr;
            if (proxy) target = proxy->Point(pin.local);
            else target = Vector3::Lerp(pin.startTarget, pin.endTarget, s);
            Vector3 d = st.x[i] - target;
            float C = d.magnitude();
            if (C < 1e-9f) continue;
            Vector3 nrm = d / C;
            Vector3 r = proxy ? target - proxy->com : Vector3{};
            const float wb = proxy && pin.dynamic ? proxy->InverseMassAlong(r, nrm) : 0;
            if (wi + wb <= 0) continue;
            float dl = -C / (wi + wb);
            st.x[i] += nrm * (wi * dl);
            if (proxy && pin.dynamic) proxy->Push(nrm * -dl, r);
            pin.forceSum += std::abs(dl) * invH2;
        }

        // Collisions, with friction against the collider's own motion.
        for (size_t chunk = 0; chunk + 1 < st.chunkStart.size(); ++chunk) {
            const int c0 = st.chunkStart[chunk], c1 = st.chunkStart[chunk + 1];
            if (c0 == c1) continue;
            const size_t end = std::min(count, (chunk + 1) * State::kChunk);
            for (size_t i = chunk * State::kChunk; i < end; ++i) {
                const float wi = st.w[i];
                if (wi <= 0) continue;
                const float r = st.radius[i];
                for (int ci = c0; ci < c1; ++ci) {
                    const ParticleColliderShape& shape = st.colliders[size_t(st.chunkCandidates[size_t(ci)])];
                    const Vector3 lo = Vector3::Min(st.prev[i], st.x[i]) - Vector3::one * r;
                    const Vector3 hi = Vector3::Max(st.prev[i], st.x[i]) + Vector3::one * r;
                    if (shape.sweptMin.x > hi.x || shape.sweptMax.x < lo.x || shape.sweptMin.y > hi.y ||
                        shape.sweptMax.y < lo.y || shape.sweptMin.z > hi.z || shape.sweptMax.z < lo.z)
                        continue;
                    float t;
                    Vector3 sweepNormal;
                    // Only a particle moving more than its radius in a substep can pass through a face.
                    if ((st.x[i] - st.prev[i]).sqrMagnitude() > r * r && SweepParticle(shape, st.prev[i], st.x[i], r, t, sweepNormal)) {
                        // Stop where the path met the surface instead of passing through.
                        st.x[i] = st.prev[i] + (st.x[i] - st.prev[i]) * t + sweepNormal * 1e-4f;
                    }
                    ParticleContact contact;
                    if (!CollideParticle(shape, st.x[i], r, contact)) continue;
                    ParticleBodyProxy* proxy = shape.proxy >= 0 ? &st.proxies[size_t(shape.proxy)] : nullptr;
                    const Vector3 surface = st.x[i] - contact.normal * r;
                    Vector3 rb = proxy ? surface - proxy->com : Vector3{};
                    const float wb = proxy ? proxy->InverseMassAlong(rb, contact.normal) : 0;
                    const float share = wi / (wi + wb);
                    st.x[i] += contact.normal * (contact.depth * share);
                    if (proxy && wb > 0) {
                        Vector3 push = contact.normal * (-contact.depth / (wi + wb));
                        proxy->Push(push, rb);
                        proxy->contactVelocity += push * (proxy->end.inverseMass / h);
                    }
                    // Friction: take away the sliding of this substep against the surface point's own move.
                    Vector3 surfaceMove;
                    if (proxy) {
                        Vector3 local = Quaternion::Inverse(proxy->rotation) * (surface - proxy->com);
                        surfaceMove = surface - proxy->PreviousPoint(local);
                    }
                    Vector3 slide = (st.x[i] - st.prev[i]) - surfaceMove;
                    slide -= contact.normal * Vector3::Dot(slide, contact.normal);
                    float slideLen = slide.magnitude();
                    if (slideLen > 1e-9f) {
                        float limit = shape.friction * contact.depth;
                        st.x[i] -= slideLen <= limit ? slide : slide * (limit / slideLen);
                    }
                }
            }
        }

        // Velocities from the moves; the bodies' correction rates likewise.
        const float invH = 1 / h;
        for (size_t i = 0; i < count; ++i) {
            Vector3 v = (st.x[i] - st.prev[i]) * invH;
            if (!Finite(v) || !Finite(st.x[i])) {
                nanSeen = true;
                if (firstNan < 0) firstNan = int(i);
                st.x[i] = st.prev[i] = Finite(st.prev[i]) ? st.prev[i] : st.home[i];
                v = Vector3{};
            }
            st.v[i] = v;
        }
        for (size_t b = 0; b < st.proxies.size(); ++b) {
            ParticleBodyProxy& p = st.proxies[b];
            if (!p.dynamic) continue;
            p.offsetVelocity = (p.offset - offsetAtStart[b]) * invH;
            p.turnVelocity = (p.turn - turnAtStart[b]) * invH;
        }
    }

    if (nanSeen) {
        _nanResets += 1;
        if (!st.nanLogged) {
            st.nanLogged = true;
            Log::Error("[ParticleSolver] " + TemplateObjectPath(*this) + ": particle " + std::to_string(firstNan) +
                       " became NaN and was reset (logged once)");
        }
    }

    // Tearing and breaking from the mean force of the step; a tether's load runs through its elements.
    for (const RopeTether& t : st.tethers) {
        for (int e = t.firstElement; e < t.endElement; ++e) st.distances[size_t(e)].forceSum += t.forceSum;
        if (t.bodyPin >= 0) st.pins[size_t(t.bodyPin)].forceSum += t.forceSum;
    }
    // A rope parts at one place per step, where it is loaded furthest past its resistance: the
    // tear unloads the rest.
    std::vector<int>& worst = st.worstElement;
    worst.assign(st.actors.size(), -1);
    for (size_t i = 0; i < st.distances.size(); ++i) {
        DistanceConstraint& c = st.distances[i];
        c.lastForce = c.forceSum / float(n);
        if (c.element < 0 || c.torn || c.tearForce <= 0 || c.lastForce <= c.tearForce) continue;
        int& w = worst[size_t(c.actor)];
        if (w < 0 || c.lastForce / c.tearForce > st.distances[size_t(w)].lastForce / st.distances[size_t(w)].tearForce) w = int(i);
    }
    for (int i : worst) {
        if (i < 0) continue;
        DistanceConstraint& c = st.distances[size_t(i)];
        c.torn = true;
        ++_tearCount;
        st.tears.push_back({st.actors[size_t(c.actor)].ref, c.element, c.lastForce});
    }
    for (size_t p = 0; p < st.pins.size();) {
        ParticlePin& pin = st.pins[p];
        const float f = pin.forceSum / float(n);
        ParticleAttachment* owner = pin.owner.get();
        if (owner) owner->_force = f;
        if (owner && owner->breakThreshold > 0 && f > owner->breakThreshold) {
            owner->_broken = true;
            st.breaks.push_back({pin.owner, f});
            st.pins.erase(st.pins.begin() + long(p));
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
            Vector3 d = inv * (st.x[size_t(cl.first + i)] - cl.center) - cl.rest[size_t(i)];
            if (d.magnitude() > cl.plasticYield) cl.rest[size_t(i)] += d * cl.plasticity;
            mean += cl.rest[size_t(i)];
        }
        mean /= float(cl.count);
        for (Vector3& r : cl.rest) r -= mean;
    }

    // What the particles did to the bodies: their corrections and the velocity that goes with them.
    if (bodies)
        for (ParticleBodyProxy& p : st.proxies) {
            Rigidbody* body = p.body.get();
            if (!p.pushed || !p.dynamic || !body) continue;
            bodies->Displace(*body, p.offset, p.turn);
            bodies->ChangeVelocity(*body, p.offsetVelocity, p.turnVelocity);
            if (float speed = p.contactVelocity.magnitude(); speed > hitSpeed) st.hits.push_back({p.body, speed});
        }
    for (Vector3& f : st.force) f = Vector3{};
}

} // namespace engine
