/*
 * Advances packed particle arrays through one substep of position-based dynamics.
 * IntegrateParticles has to run first: it saves the starting positions in prev and predicts new
 * ones. The constraint kernels then shift positions directly, sharing corrections by inverse mass
 * w, so a weight of zero marks a particle they hold still or give no share. Where a body takes
 * part, its proxy receives the opposite push, which later kernels see at once. UpdateVelocities
 * has to run last, because it reads velocity back from the distance between x and prev.
 */
#include "engine/particles/ParticleSubsteps.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// One test for all three: a NaN or an infinity in any of them makes the sum one too.
bool Finite(Vector3 v) { return std::isfinite(v.x + v.y + v.z); }

// Bounds a sphere of radius r moving from one point to the other: from x = 0 to x = 2 with r =
// 0.5, the box spans -0.5 to 2.5 on that axis.
ParticleBox PathBox(Vector3 from, Vector3 to, float r) {
    const Vector3 grow{r, r, r};
    return {Vector3::Min(from, to) - grow, Vector3::Max(from, to) + grow};
}

} // namespace

void IntegrateParticles(ParticleSolver::State& st, const Substep& s, NanWatch& nan) {
    const size_t count = st.x.size();
    Vector3* x = st.x.data();
    Vector3* prev = st.prev.data();
    Vector3* v = st.v.data();
    const Vector3* force = st.force.data();
    const float* w = st.w.data();
    const float maxMove2 = s.maxMove * s.maxMove;
    for (size_t i = 0; i < count; ++i) {
        // Saved before the weight test, so fixed particles also have a valid start for
        // UpdateVelocities to measure from.
        prev[i] = x[i];
        if (w[i] <= 0) continue;
        // Acceleration goes into the velocity before the velocity moves the particle. From rest
        // with gravity -10, h = 0.01 and keep = 1, the speed is -0.1 and the move -0.001. v itself
        // is not updated here; UpdateVelocities derives it once the constraints are done.
        Vector3 move = (v[i] + (s.gravity + force[i] * w[i]) * s.h) * (s.keep * s.h);
        // Compares squares so the root is taken only for moves that are too long. A NaN fails the
        // comparison and falls through to the finite test below.
        if (float m2 = move.sqrMagnitude(); m2 > maxMove2) move *= s.maxMove / std::sqrt(m2);
        Vector3 next = x[i] + move;
        if (!Finite(next)) {
            nan.Saw(i);
            // Stays at the last good position, or goes back to home if that is broken too. Setting
            // prev to the same point leaves no false motion to turn into velocity.
            next = Finite(x[i]) ? x[i] : st.home[i];
            prev[i] = next;
            v[i] = Vector3{};
        }
        x[i] = next;
    }
}

void SolveDistances(ParticleSolver::State& st, const Substep& s) {
    // Alternating the order keeps either end of a chain from being favoured.
    const float invH2 = 1 / (s.h * s.h);
    Vector3* x = st.x.data();
    const float* w = st.w.data();
    const DistanceLink* links = st.links.data();
    float* force = st.linkForce.data();
    const long n = long(st.links.size());
    const bool backwards = s.index & 1;
    for (long q = 0; q < n; ++q) {
        const long l = backwards ? n - 1 - q : q;
        const DistanceLink& c = links[l];
        const float wi = w[c.i], wj = w[c.j];
        // Compliance over h² acts as extra inverse mass that absorbs part of the correction,
        // making the link softer. The sum is zero for a rigid link between two fixed particles,
        // which has nothing to solve.
        const float wsum = wi + wj + c.compliance * invH2;
        if (wsum <= 0) continue;
        const Vector3 d = x[c.i] - x[c.j];
        const float len2 = d.sqrMagnitude();
        // Bend links only push apart: a rope folds freely below its rest span.
        if (c.pushOnly && len2 >= c.rest * c.rest) continue;
        // Ends that coincide give no direction to push along.
        if (len2 < 1e-14f) continue;
        const float len = std::sqrt(len2);
        const float dl = (c.rest - len) / wsum;
        const Vector3 nrm = d * (1 / len);
        x[c.i] += nrm * (wi * dl);
        x[c.j] -= nrm * (wj * dl);
        // The multiplier over h² is a force. It is stored under l, not q, so the reversed order
        // still adds to the right link.
        force[l] += std::abs(dl) * invH2;
    }
}

void SolveTethers(ParticleSolver::State& st, const Substep& s) {
    // Nothing of a rope gets further from where it hangs than the rope is long.
    const float invH2 = 1 / (s.h * s.h);
    for (RopeTether& t : st.tethers) {
        const Vector3 a = st.pinTarget[size_t(t.anchorPin)];
        if (t.particle >= 0) {
            Vector3& x = st.x[size_t(t.particle)];
            const Vector3 d = x - a;
            const float len2 = d.sqrMagnitude();
            if (len2 <= t.maxDistance * t.maxDistance || len2 < 1e-14f) continue;
            const float len = std::sqrt(len2);
            // Scales the offset back onto the sphere around the anchor: at length 2.5 with a limit
            // of 2, a fifth of d is removed, which is 0.5.
            x -= d * ((len - t.maxDistance) / len);
            t.forceSum += (len - t.maxDistance) / st.w[size_t(t.particle)] * invH2;
            continue;
        }
        // With no particle, the tether's far end is a point on a body, and the body takes the
        // whole correction because the anchor does not give way.
        const ParticlePin& end = st.pins[size_t(t.bodyPin)];
        ParticleBodyProxy& proxy = st.proxies[size_t(end.proxy)];
        const Vector3 p = proxy.Point(end.local);
        const Vector3 d = p - a;
        const float len = d.magnitude();
        if (len <= t.maxDistance || len < 1e-7f) continue;
        const Vector3 nrm = d / len;
        const float wb = proxy.InverseMassAlong(p - proxy.com, nrm);
        if (wb <= 0) continue;
        const float dl = (len - t.maxDistance) / wb;
        proxy.Push(nrm * -dl, p - proxy.com);
        t.forceSum += dl * invH2;
    }
}

void MatchShapes(ParticleSolver::State& st, const Substep& s) {
    for (ShapeCluster& cl : st.clusters) {
        // Spreads stiffness over the substeps so their number does not change the result: 0.75
        // over two substeps gives 0.5 each, leaving 0.5 * 0.5 = 0.25 of the error towards a steady
        // goal.
        const float ks = 1 - std::pow(1 - std::clamp(cl.stiffness, 0.0f, 1.0f), 1.0f / float(s.count));
        const Vector3* x = st.x.data() + cl.first;
        Vector3 c;
        for (int i = 0; i < cl.count; ++i) c += x[i];
        c /= float(cl.count);
        // A = Σ (x - c) restᵀ, then its rotation by iterated polar decomposition.
        Vector3 col[3] = {};
        for (int i = 0; i < cl.count; ++i) {
            const Vector3 p = x[i] - c;
            const Vector3& r = cl.rest[size_t(i)];
            col[0] += p * r.x;
            col[1] += p * r.y;
            col[2] += p * r.z;
        }
        // Starts from the rotation found last time, which is usually close, so a few iterations
        // are enough.
        Quaternion q = cl.rotation;
        for (int iter = 0; iter < 4; ++iter) {
            Vector3 rx = q * Vector3::right, ry = q * Vector3::up, rz = q * Vector3::forward;
            // The cross products sum to the turn that brings the current axes onto the columns of
            // A, and vanish when they line up. The small term in the divisor keeps it above zero
            // for a collapsed cluster.
            Vector3 omega = Vector3::Cross(rx, col[0]) + Vector3::Cross(ry, col[1]) + Vector3::Cross(rz, col[2]);
            float denom = std::abs(Vector3::Dot(rx, col[0]) + Vector3::Dot(ry, col[1]) + Vector3::Dot(rz, col[2])) + 1e-9f;
            omega /= denom;
            if (omega.sqrMagnitude() < 1e-18f) break;
            q = Quaternion::Normalize(FromRotationVector(omega) * q);
        }
        cl.rotation = q;
        cl.center = c;
        Vector3* xw = st.x.data() + cl.first;
        const float* w = st.w.data() + cl.first;
        for (int i = 0; i < cl.count; ++i) {
            // Fixed particles still count in the centre and the rotation, but are not pulled to
            // their goal.
            if (w[i] <= 0) continue;
            const Vector3 goal = c + q * cl.rest[size_t(i)];
            xw[i] += (goal - xw[i]) * ks;
        }
    }
}

// Treats a pin as a link of rest length zero. With a gap of 0.3, wi = 2 and wb = 1, dl is -0.1:
// the particle moves 0.2 towards the target and the body point covers the other 0.1.
void SolvePins(ParticleSolver::State& st, const Substep& s) {
    const float invH2 = 1 / (s.h * s.h);
    for (size_t p = 0; p < st.pins.size(); ++p) {
        ParticlePin& pin = st.pins[p];
        const size_t i = size_t(pin.particle);
        const float wi = st.w[i];
        ParticleBodyProxy* proxy = pin.proxy >= 0 ? &st.proxies[size_t(pin.proxy)] : nullptr;
        // A pin on a body follows what the particles pushed on it so far this substep.
        const Vector3 target = proxy ? proxy->Point(pin.local) : st.pinTarget[p];
        const Vector3 d = st.x[i] - target;
        const float C = d.magnitude();
        if (C < 1e-9f) continue;
        const Vector3 nrm = d / C;
        const Vector3 r = proxy ? target - proxy->com : Vector3{};
        // A body that is not dynamic for this pin gets no share, so a movable particle goes all
        // the way to the target.
        const float wb = proxy && pin.dynamic ? proxy->InverseMassAlong(r, nrm) : 0;
        if (wi + wb <= 0) continue;
        const float dl = -C / (wi + wb);
        st.x[i] += nrm * (wi * dl);
        if (proxy && pin.dynamic) proxy->Push(nrm * -dl, r);
        pin.forceSum += std::abs(dl) * invH2;
    }
}

void CollideParticles(ParticleSolver::State& st, const Substep& s) {
    // Each chunk of particles tests only the colliders the broadphase gave it for this step.
    const size_t count = st.x.size();
    Vector3* x = st.x.data();
    const Vector3* prev = st.prev.data();
    const ParticleBox* bounds = st.colliderBounds.data();
    for (size_t chunk = 0; chunk + 1 < st.chunkStart.size(); ++chunk) {
        // Consecutive entries of chunkStart delimit a chunk's slice of chunkCandidates, so the
        // array holds one entry more than there are chunks.
        const int c0 = st.chunkStart[chunk], c1 = st.chunkStart[chunk + 1];
        if (c0 == c1) continue;
        const size_t end = std::min(count, (chunk + 1) * ParticleSolver::State::kChunk);
        for (size_t i = chunk * ParticleSolver::State::kChunk; i < end; ++i) {
            const float wi = st.w[i];
            if (wi <= 0) continue;
            const float r = st.radius[i];
            ParticleBox path = PathBox(prev[i], x[i], r);
            for (int ci = c0; ci < c1; ++ci) {
                const int k = st.chunkCandidates[size_t(ci)];
                if (!bounds[k].Overlaps(path)) continue;
                const ParticleColliderShape& shape = st.colliders[size_t(k)];
                // Seen from the collider, a fast path may cross it within the substep: stop it at the surface.
                Vector3 stop;
                // The sweep comes first because a particle that has passed right through would
                // show no overlap at its end position.
                if (SweepParticle(shape, prev[i], x[i], r, stop)) x[i] = stop;
                ParticleContact contact;
                if (!CollideParticle(shape, x[i], r, contact)) {
                    // The sweep may have moved x even without a contact, so the box is rebuilt
                    // before the next collider is tested against it.
                    path = PathBox(prev[i], x[i], r);
                    continue;
                }
                ParticleBodyProxy* proxy = shape.proxy >= 0 ? &st.proxies[size_t(shape.proxy)] : nullptr;
                const Vector3 surface = x[i] - contact.normal * r;
                const Vector3 rb = proxy ? surface - proxy->com : Vector3{};
                const float wb = proxy ? proxy->InverseMassAlong(rb, contact.normal) : 0;
                // Depth is split by inverse mass: at depth 0.03 with wi = 2 and wb = 1, the
                // particle moves out 0.02 and the push accounts for the other 0.01. Here wi is
                // above zero, so the divisor is too.
                x[i] += contact.normal * (contact.depth * (wi / (wi + wb)));
                if (proxy && wb > 0) {
                    const Vector3 push = contact.normal * (-contact.depth / (wi + wb));
                    proxy->Push(push, rb);
                    proxy->contactVelocity += push * (proxy->end.inverseMass / s.h);
                }
                // Friction: take away the sliding of this substep against the surface point's own move.
                Vector3 surfaceMove;
                if (proxy) {
                    const Vector3 local = Quaternion::Inverse(proxy->rotation) * (surface - proxy->com);
                    surfaceMove = surface - proxy->PreviousPoint(local);
                }
                Vector3 slide = (x[i] - prev[i]) - surfaceMove;
                // Only the part along the surface is left, so friction cannot undo the push out of
                // the collider.
                slide -= contact.normal * Vector3::Dot(slide, contact.normal);
                const float slideLen = slide.magnitude();
                if (slideLen > 1e-9f) {
                    // Depth stands in for the normal force. With friction 0.5 and depth 0.02 the
                    // limit is 0.01: a slide of 0.004 is cancelled and the particle sticks, while
                    // one of 0.03 is cut to 0.02.
                    const float limit = shape.friction * contact.depth;
                    x[i] -= slideLen <= limit ? slide : slide * (limit / slideLen);
                }
                path = PathBox(prev[i], x[i], r);
            }
        }
    }
}

// Velocity comes from the distance actually covered, so the corrections made by the constraints,
// contacts and friction are part of it.
void UpdateVelocities(ParticleSolver::State& st, const Substep& s, NanWatch& nan) {
    const float invH = 1 / s.h;
    const size_t count = st.x.size();
    Vector3* x = st.x.data();
    Vector3* prev = st.prev.data();
    Vector3* v = st.v.data();
    for (size_t i = 0; i < count; ++i) {
        Vector3 vi = (x[i] - prev[i]) * invH;
        if (!Finite(vi)) {
            nan.Saw(i);
            x[i] = prev[i] = Finite(prev[i]) ? prev[i] : st.home[i];
            vi = Vector3{};
        }
        v[i] = vi;
    }
    for (size_t b = 0; b < st.proxies.size(); ++b) {
        ParticleBodyProxy& p = st.proxies[b];
        if (!p.dynamic) continue;
        // Proxies follow the same scheme: the change since the stored start, divided by h, turns
        // the pushes they received into velocity.
        p.offsetVelocity = (p.offset - st.offsetAtStart[b]) * invH;
        p.turnVelocity = (p.turn - st.turnAtStart[b]) * invH;
    }
}

} // namespace engine
