/*
 * Tests one particle, a sphere of radius `r`, against one collider shape for overlap, for entry
 * along a path, and finds a shape's world bounds. Box and mesh overlaps and all sweeps are solved
 * in the shape's own frame and turned back to world space; sphere and capsule overlaps stay in
 * world space. Overlap and bounds read the current pose, while the sweep also needs the previous
 * one. Nothing is kept between calls, and outputs are written only when a test succeeds.
 */
#include "engine/particles/ParticleCollisions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {

bool ContactFromPoint(Vector3 p, Vector3 closest, float surfaceGap, float r, Vector3 fallbackNormal, ParticleContact& contact) {
    Vector3 d = p - closest;
    float dist2 = d.sqrMagnitude();
    float reach = r + surfaceGap;
    if (dist2 >= reach * reach) return false;
    float dist = std::sqrt(dist2);
    // On top of the closest point there is no direction to normalise, and dividing by a distance
    // near zero would give a useless normal.
    contact.normal = dist > 1e-6f ? d / dist : fallbackNormal;
    contact.depth = reach - dist;
    return true;
}

/// Box in its own frame: the contact of a sphere at local point q.
bool CollideBoxLocal(Vector3 h, Vector3 q, float r, Vector3& localNormal, float& depth) {
    // Clamping gives the nearest point of the box; a zero difference means the centre is inside or
    // on the surface.
    Vector3 clamped{std::clamp(q.x, -h.x, h.x), std::clamp(q.y, -h.y, h.y), std::clamp(q.z, -h.z, h.z)};
    Vector3 d = q - clamped;
    float dist2 = d.sqrMagnitude();
    if (dist2 > 0) {
        if (dist2 >= r * r) return false;
        float dist = std::sqrt(dist2);
        localNormal = d / dist;
        depth = r - dist;
        return true;
    }
    // Inside: out through the nearest face.
    float best = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        float toFace = h[axis] - std::abs(q[axis]);
        if (toFace < best) {
            best = toFace;
            localNormal = Vector3{};
            localNormal[axis] = q[axis] >= 0 ? 1.0f : -1.0f;
        }
    }
    // The whole sphere has to clear the face, not just its centre. For h = (1, 1, 1), q = (0.9,
    // 0.2, 0) and r = 0.1 the +x face is nearest at 0.1, so the depth is 0.2.
    depth = best + r;
    return true;
}

Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // Ericson, Real-Time Collision Detection 5.1.5.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // `vc`, `vb` and `va` are the barycentric weights of c, b and a before scaling. One that is
    // zero or less puts the point on the outer side of the opposite edge.
    float vc = d1 * d4 - d3 * d2;
    // The fraction along ab comes from the projections at its two ends: with ab 4 long and p 1
    // along it, d1 = 4 and d3 = -12, giving 4 / 16 = 0.25.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

} // namespace

bool CollideParticle(const ParticleColliderShape& s, Vector3 p, float r, ParticleContact& contact) {
    switch (s.kind) {
    case ParticleColliderShape::Kind::Sphere:
        return ContactFromPoint(p, s.position, s.radius, r, Vector3::up, contact);
    case ParticleColliderShape::Kind::Box: {
        Vector3 q = s.axisAligned ? p - s.position : Quaternion::Inverse(s.rotation) * (p - s.position);
        Vector3 n;
        float depth;
        if (!CollideBoxLocal(s.halfExtents, q, r, n, depth)) return false;
        contact.normal = s.axisAligned ? n : s.rotation * n;
        contact.depth = depth;
        return true;
    }
    case ParticleColliderShape::Kind::Capsule: {
        Vector3 axis{};
        axis[s.axis] = 1;
        axis = s.rotation * axis;
        // The nearest point on the core segment turns the capsule into a sphere there. With
        // halfHeight 1, a particle 1.4 up the axis gives t = 1 and is measured from the end-cap
        // centre.
        float t = std::clamp(Vector3::Dot(p - s.position, axis), -s.halfHeight, s.halfHeight);
        return ContactFromPoint(p, s.position + axis * t, s.radius, r, Vector3::up, contact);
    }
    case ParticleColliderShape::Kind::Mesh: {
        if (!s.mesh) return false;
        const Quaternion inv = Quaternion::Inverse(s.rotation);
        const Vector3 q = inv * (p - s.position);
        const auto& v = s.mesh->vertices;
        const auto& tri = s.mesh->triangles;
        float best = std::numeric_limits<float>::max();
        Vector3 bestPoint, bestNormal;
        // Visits the whole mesh, so the cost grows with its triangle count. Vertices are scaled
        // here because the local frame undoes only position and rotation.
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            Vector3 a = Vector3::Scale(v[size_t(tri[i])], s.meshScale);
            Vector3 b = Vector3::Scale(v[size_t(tri[i + 1])], s.meshScale);
            Vector3 c = Vector3::Scale(v[size_t(tri[i + 2])], s.meshScale);
            Vector3 closest = ClosestOnTriangle(q, a, b, c);
            float d2 = (q - closest).sqrMagnitude();
            if (d2 < best) {
                best = d2;
                bestPoint = closest;
                bestNormal = Vector3::Cross(b - a, c - a);
            }
        }
        // A mesh without triangles also leaves here, as `best` is still the largest float.
        if (best >= r * r) return false;
        // The winding normal matters only when the centre lies on the triangle; otherwise the
        // normal runs from the surface to the centre. A triangle without area has no winding
        // normal, so up stands in.
        Vector3 n = bestNormal.sqrMagnitude() > 0 ? bestNormal.normalized() : Vector3::up;
        if (!ContactFromPoint(q, bestPoint, 0, r, n, contact)) return false;
        contact.normal = s.rotation * contact.normal;
        return true;
    }
    }
    return false;
}

namespace {

/// Where the segment a + d·t (t in 0..1) first enters the sphere of radius `R` about `c`.
bool EnterSphere(Vector3 a, Vector3 d, Vector3 c, float R, float& t) {
    // Solves A·t² + 2B·t + C = 0; with B as half the linear term, the usual factors 4 and 2 drop
    // out. From x = -3 moving by 4 towards a unit sphere at the origin: A = 16, B = -12, C = 8, so
    // t = (12 - 4) / 16 = 0.5.
    const Vector3 o = a - c;
    const float A = Vector3::Dot(d, d), B = Vector3::Dot(o, d), C = Vector3::Dot(o, o) - R * R;
    const float disc = B * B - A * C;
    if (A <= 0 || disc < 0) return false;
    const float enter = (-B - std::sqrt(disc)) / A;
    // The smaller root is the entry. It is negative when the path starts inside or the sphere lies
    // behind it.
    if (enter < 0 || enter > 1) return false;
    t = enter;
    return true;
}

/// The same for a capsule of radius `R` along unit `axis` with end-cap centres at ±halfHeight.
bool EnterCapsule(Vector3 a, Vector3 d, Vector3 axis, float halfHeight, float R, float& t) {
    bool hit = false;
    // Beyond the end of the path (t = 1), so whichever valid hit comes first replaces it.
    float best = 2;
    // The side: the segment projected across the axis against a circle.
    const Vector3 ap = a - axis * Vector3::Dot(a, axis), dp = d - axis * Vector3::Dot(d, axis);
    const float A = Vector3::Dot(dp, dp), B = Vector3::Dot(ap, dp), C = Vector3::Dot(ap, ap) - R * R;
    // A path parallel to the axis cannot cross the side, and A near zero would break the division;
    // the caps below still catch it.
    if (A > 1e-12f && B * B - A * C >= 0) {
        const float enter = (-B - std::sqrt(B * B - A * C)) / A;
        const float along = Vector3::Dot(a + d * enter, axis);
        // The circle test stands for an endless cylinder, so a hit past the end-cap centres is
        // left to the caps.
        if (enter >= 0 && enter <= 1 && std::abs(along) <= halfHeight) hit = true, best = enter;
    }
    for (float end : {-halfHeight, halfHeight}) {
        float cap;
        if (EnterSphere(a, d, axis * end, R, cap) && cap < best) hit = true, best = cap;
    }
    if (hit) t = best;
    return hit;
}

/// The same for a box of half size `h` about the origin; `normal` is the face it came through.
bool EnterBox(Vector3 a, Vector3 d, Vector3 h, float& t, Vector3& normal) {
    // Narrows the part of the path lying between each pair of faces. For h = 1, a start at x = -3
    // and a move of 4 along x, the x faces are crossed at 0.5 and 1, so it enters at 0.5 with
    // normal -x.
    float enter = 0, exit = 1;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this pair of faces: either outside them for the whole path, or they set no
        // limit.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(a[axis]) > h[axis]) return false;
            continue;
        }
        float t0 = (-h[axis] - a[axis]) / d[axis], t1 = (h[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (enterAxis < 0) return false;  // started inside
    normal = Vector3{};
    normal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    t = enter;
    return true;
}

} // namespace

bool SweepParticle(const ParticleColliderShape& s, Vector3 from, Vector3 to, float r, Vector3& stop) {
    if (s.kind == ParticleColliderShape::Kind::Mesh) return false;
    // The path in the shape's own frame: from its previous pose to its current one.
    const bool still = s.axisAligned && s.position == s.previousPosition;
    const Vector3 a = still ? from - s.position : Quaternion::Inverse(s.previousRotation) * (from - s.previousPosition);
    const Vector3 b = still ? to - s.position : Quaternion::Inverse(s.rotation) * (to - s.position);
    const Vector3 d = b - a;
    if (d.sqrMagnitude() <= r * r) return false;
    const float R = s.radius + r;
    float t = 0;
    Vector3 normal;
    switch (s.kind) {
    case ParticleColliderShape::Kind::Box:
        // Growing the shape by `r` lets the particle be swept as a point; spheres and capsules do
        // the same through `R`.
        if (!EnterBox(a, d, s.halfExtents + Vector3{r, r, r}, t, normal)) return false;
        break;
    case ParticleColliderShape::Kind::Sphere:
        if (a.sqrMagnitude() <= R * R || !EnterSphere(a, d, {}, R, t)) return false;
        normal = (a + d * t) / R;
        break;
    case ParticleColliderShape::Kind::Capsule: {
        Vector3 axis{};
        axis[s.axis] = 1;
        const float along = std::clamp(Vector3::Dot(a, axis), -s.halfHeight, s.halfHeight);
        if ((a - axis * along).sqrMagnitude() <= R * R || !EnterCapsule(a, d, axis, s.halfHeight, R, t)) return false;
        const Vector3 hit = a + d * t;
        normal = (hit - axis * std::clamp(Vector3::Dot(hit, axis), -s.halfHeight, s.halfHeight)) / R;
        break;
    }
    case ParticleColliderShape::Kind::Mesh: return false;
    }
    // The small step outwards keeps the stop just off the surface.
    const Vector3 local = a + d * t + normal * 1e-4f;
    // The local hit is placed with the current pose, so a moving shape carries the particle ahead
    // of it. If a sphere with R = 0.5 goes from x = 0 to 2 past a particle resting at x = 1, the
    // stop is about x = 2.5.
    stop = still ? s.position + local : s.position + s.rotation * local;
    return true;
}

void GrowByShapeBounds(const ParticleColliderShape& s, Vector3& min, Vector3& max) {
    Vector3 e;
    switch (s.kind) {
    case ParticleColliderShape::Kind::Sphere: e = {s.radius, s.radius, s.radius}; break;
    case ParticleColliderShape::Kind::Capsule: {
        Vector3 axis{};
        axis[s.axis] = s.halfHeight;
        axis = s.rotation * axis;
        e = Vector3{std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)} + Vector3{s.radius, s.radius, s.radius};
        break;
    }
    case ParticleColliderShape::Kind::Box:
    case ParticleColliderShape::Kind::Mesh: {
        Vector3 h = s.halfExtents;
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 u{};
            u[axis] = h[axis];
            u = s.rotation * u;
            // Summing the absolute parts of the turned half axes gives the tightest world box:
            // half sizes (2, 1, 1) turned 90° about z become (1, 2, 1).
            e += Vector3{std::abs(u.x), std::abs(u.y), std::abs(u.z)};
        }
        break;
    }
    }
    Vector3 c = s.position;
    // A mesh's bounds need not be centred on its origin, so the scaled local centre is turned and
    // added.
    if (s.kind == ParticleColliderShape::Kind::Mesh) c = s.position + s.rotation * s.localMeshCenter;
    min = Vector3::Min(min, c - e);
    max = Vector3::Max(max, c + e);
}

} // namespace engine
