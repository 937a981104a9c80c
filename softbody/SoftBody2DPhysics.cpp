/*
 * Advances the bodies by one fixed step: gravity, edge springs and shape springs build up forces,
 * these change the velocities, overlapping bodies are pushed apart, and only then do the points
 * move. Clear() has to come first, since it zeroes the forces and computes the boxes that
 * FindPairs() sweeps. For an ordered pair (A, B) four passes run in turn and hand their results on
 * through scratch fields of A's points: crossings, closest edge, positions, velocities. Each pair
 * is handled in both orders, because points of A inside B and points of B inside A are separate
 * cases.
 */
#include "softbody/SoftBody2DPhysics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "softbody/SoftBody2DRenderer.h"
#include "softbody/SoftBody2DShape.h"

REFLECT_COMPONENT(SoftBody2DPhysics) {
    type.Field("renderer", &SoftBody2DPhysics::renderer)
        .Field("shapes", &SoftBody2DPhysics::shapes)
        .Field("gravity", &SoftBody2DPhysics::gravity);
}

namespace {

// A ray that starts inside a closed polygon crosses 1, 3, … edges on its way out; from outside it
// crosses 0, 2, ….
bool Inside(const SoftBody2DPoint& p) { return p.tmpHitCount % 2 == 1; }

} // namespace

void SoftBody2DPhysics::CollectActive() {
    _active.clear();
    for (const engine::Ref<SoftBody2DShape>& ref : shapes)
        if (SoftBody2DShape* shape = ref.get())
            if (shape->gameObject().activeInHierarchy()) _active.push_back(shape);
}

void SoftBody2DPhysics::Clear() {
    for (const engine::Ref<SoftBody2DShape>& ref : shapes)
        if (SoftBody2DShape* shape = ref.get()) shape->Clear();
}

void SoftBody2DPhysics::Step(int steps) {
    for (int i = 0; i < steps; ++i) {
        Clear();
        ManualUpdate();
    }
}

bool SoftBody2DPhysics::HasAABBHit(const SoftBody2DShape& a, const SoftBody2DShape& b) {
    // Boxes that merely touch count as overlapping. A body without points has an inverted box,
    // which fails this test.
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool SoftBody2DPhysics::HasIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    // den is the cross product of the two directions, zero when they are parallel. ua and ub
    // locate the crossing along the first and second segment, 0 at the start and 1 at the end. For
    // (0, 0)–(4, 0) and (1, -1)–(1, 1), den = 8, ua = 2 / 8 = 0.25 and ub = 4 / 8 = 0.5, so they
    // cross.
    float den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (den == 0) return false;
    float ua = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / den;
    float ub = ((y2 - y1) * (x3 - x1) - (x2 - x1) * (y3 - y1)) / den;
    return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

void SoftBody2DPhysics::SetHitCount(SoftBody2DShape& a, const SoftBody2DShape& b) {
    // maxX dates from the last UpdateAABB(), and earlier pairs of this step may have pushed B's
    // points since; the extra 2 units carry the ray past the old right side.
    float rayEnd = b.maxX + 2;
    for (SoftBody2DPoint& p : a.points) {
        int crossings = 0;
        for (const SoftBody2DLine& line : b.lines) {
            const SoftBody2DPoint& e1 = b.points[size_t(line.pointA)];
            const SoftBody2DPoint& e2 = b.points[size_t(line.pointB)];
            if (HasIntersection(p.x, p.y, rayEnd, p.y, e1.x, e1.y, e2.x, e2.y)) ++crossings;
        }
        p.tmpHitCount = crossings;
    }
}

void SoftBody2DPhysics::SetClosest(SoftBody2DShape& a, SoftBody2DShape& b) {
    for (SoftBody2DPoint& p : a.points) {
        if (!Inside(p)) continue;
        float best = std::numeric_limits<float>::max();
        // Drops the index left by an earlier pair, which refers to another body's lines; it stays
        // -1 if no edge here has a length.
        p.closestLine = -1;
        for (size_t k = 0; k < b.lines.size(); ++k) {
            SoftBody2DLine& line = b.lines[k];
            const SoftBody2DPoint& e1 = b.points[size_t(line.pointA)];
            const SoftBody2DPoint& e2 = b.points[size_t(line.pointB)];
            float dx = e2.x - e1.x, dy = e2.y - e1.y;
            float len = std::sqrt(dx * dx + dy * dy);
            if (!(len > 0)) continue;  // a collapsed edge has no direction to push along
            float ux = dx / len, uy = dy / len;
            // s is the distance from pointA to the foot of p, measured along the edge. For edge
            // (0, 0)–(4, 0) and point (1, -2), s = 1, the foot is (1, 0), the distance 2 and T =
            // 0.25.
            float s = ux * (p.x - e1.x) + uy * (p.y - e1.y);
            line.tmpClosestX = e1.x + ux * s;
            line.tmpClosestY = e1.y + uy * s;
            line.tmpClosestL = std::hypot(line.tmpClosestX - p.x, line.tmpClosestY - p.y);
            line.tmpClosestT = s / len;
            if (line.tmpClosestL < best) {
                best = line.tmpClosestL;
                p.closestLine = int(k);
                p.closestX = line.tmpClosestX;
                p.closestY = line.tmpClosestY;
                p.closestL = line.tmpClosestL;
                p.closestT = line.tmpClosestT;
            }
        }
    }
}

void SoftBody2DPhysics::ResolveCollision(SoftBody2DShape& a, SoftBody2DShape& b) {
    for (SoftBody2DPoint& p : a.points) {
        if (!Inside(p) || p.closestLine < 0) continue;
        p.hitCount += 1;
        float dx = p.closestX - p.x, dy = p.closestY - p.y;
        float d = std::sqrt(dx * dx + dy * dy);
        // Closer than 1e-5 there is no reliable direction, so the normal is zero and nothing gets
        // pushed.
        float nx = d > 1e-5f ? dx / d : 0, ny = d > 1e-5f ? dy / d : 0;
        const SoftBody2DLine& line = b.lines[size_t(p.closestLine)];
        SoftBody2DPoint& e1 = b.points[size_t(line.pointA)];
        SoftBody2DPoint& e2 = b.points[size_t(line.pointB)];
        // The point takes half the distance; the edge ends go the other way, weighted by T. With
        // distance 2 and T = 0.25 the point moves 1 toward the foot, pointA moves 0.75 and pointB
        // 0.25.
        float push = p.closestL * 0.5f;
        if (p.physics) {
            p.x += nx * push;
            p.y += ny * push;
        }
        if (e1.physics) {
            float w = std::clamp(1 - p.closestT, 0.0f, 1.0f);
            e1.x -= nx * push * w;
            e1.y -= ny * push * w;
        }
        if (e2.physics) {
            float w = std::clamp(p.closestT, 0.0f, 1.0f);
            e2.x -= nx * push * w;
            e2.y -= ny * push * w;
        }
    }
}

void SoftBody2DPhysics::ResolveVelocity(SoftBody2DShape& a, SoftBody2DShape& b) {
    for (SoftBody2DPoint& p : a.points) {
        if (!Inside(p) || p.closestLine < 0) continue;
        const SoftBody2DLine& line = b.lines[size_t(p.closestLine)];
        SoftBody2DPoint& e1 = b.points[size_t(line.pointA)];
        SoftBody2DPoint& e2 = b.points[size_t(line.pointB)];
        // ResolveCollision() moved the point at most half-way to the stored foot, so this
        // direction is still the one used for the push.
        float dx = p.closestX - p.x, dy = p.closestY - p.y;
        float d = std::sqrt(dx * dx + dy * dy);
        float nx = d > 1e-5f ? dx / d : 0, ny = d > 1e-5f ? dy / d : 0;
        // Copied before any write, so the edge reacts to the velocity the point had before the
        // impact.
        float vpx = p.vx, vpy = p.vy;
        float vex = (e1.vx + e2.vx) * 0.5f, vey = (e1.vy + e2.vy) * 0.5f;
        float me = (e1.m + e2.m) * 0.5f;
        // The impulse acts along the normal on the edge's velocity relative to the point's. With
        // unit masses, normal (1, 0), the point at vx = -2 and the edge at rest, j = 2 * 1.5 / 2 =
        // 1.5: the point gets -0.5 and both edge ends -1.5, before vr and collisionD apply.
        float j = (nx * (vex - vpx) + ny * (vey - vpy)) * 1.5f / (1 / p.m + 1 / me);
        float jx = nx * j, jy = ny * j;
        if (p.physics) {
            p.vx = (vpx + jx / p.m + vex * p.vr) * (1 - p.collisionD);
            p.vy = (vpy + jy / p.m + vey * p.vr) * (1 - p.collisionD);
        }
        for (SoftBody2DPoint* e : {&e1, &e2}) {
            if (!e->physics) continue;
            e->vx = (e->vx - jx / me + vpx * e->vr) * (1 - e->collisionD);
            e->vy = (e->vy - jy / me + vpy * e->vr) * (1 - e->collisionD);
        }
    }
}

void SoftBody2DPhysics::FindPairs() {
    _pairs.clear();
    _order.resize(_active.size());
    for (size_t i = 0; i < _order.size(); ++i) _order[i] = int(i);
    std::sort(_order.begin(), _order.end(), [&](int l, int r) { return _active[size_t(l)]->minX < _active[size_t(r)]->minX; });
    for (size_t s = 0; s < _order.size(); ++s) {
        const SoftBody2DShape& a = *_active[size_t(_order[s])];
        for (size_t t = s + 1; t < _order.size(); ++t) {
            const SoftBody2DShape& b = *_active[size_t(_order[t])];
            if (b.minX > a.maxX) break;  // sorted by minX: no later box reaches back to a
            if (HasAABBHit(a, b)) {
                _pairs.emplace_back(_order[s], _order[t]);
                _pairs.emplace_back(_order[t], _order[s]);
            }
        }
    }
    // The sweep meets pairs in minX order, which changes as bodies move. Each pair shifts points
    // that later pairs read, so sorting by index keeps the result independent of that order.
    std::sort(_pairs.begin(), _pairs.end());
}

void SoftBody2DPhysics::ManualUpdate() {
    CollectActive();
    const float dt = deltaTime;
    // Gravity assigns fy instead of adding to it, so this loop must run before the springs. fx,
    // and fy of points without gravity, rely on Clear() for their zero.
    for (SoftBody2DShape* shape : _active)
        for (SoftBody2DPoint& p : shape->points)
            if (p.physics && p.gravity) p.fy = gravity * p.m;

    for (SoftBody2DShape* shape : _active) {
        auto& pts = shape->points;
        for (const SoftBody2DSpring& spring : shape->springs) {
            SoftBody2DPoint& a = pts[size_t(spring.pointA)];
            SoftBody2DPoint& b = pts[size_t(spring.pointB)];
            float dx = b.x - a.x, dy = b.y - a.y;
            float length = std::sqrt(dx * dx + dy * dy);
            if (length == 0) continue;
            float nx = dx / length, ny = dy / length;
            float damping = shape->springD * ((b.vx - a.vx) * nx + (b.vy - a.vy) * ny);
            // Positive when stretched, which pulls the ends together. It is multiplied by each
            // end's own mass below, so springK sets an acceleration per unit of stretch, whereas
            // the damping is a plain force.
            float elastic = shape->springK * (length - spring.l);
            if (a.physics) {
                a.fx += damping * nx + elastic * nx * a.m;
                a.fy += damping * ny + elastic * ny * a.m;
            }
            if (b.physics) {
                b.fx += -elastic * nx * b.m - damping * nx;
                b.fy += -elastic * ny * b.m - damping * ny;
            }
        }
    }

    for (SoftBody2DShape* shape : _active)
        for (SoftBody2DPoint& p : shape->points) {
            if (!p.physics || !p.shapeSpring) continue;
            float dx = p.shapeX - p.x, dy = p.shapeY - p.y;
            float length = std::sqrt(dx * dx + dy * dy);
            if (length == 0) continue;
            float nx = dx / length, ny = dy / length;
            // Damping opposes the point's motion along the spring relative to the body, as the
            // edge springs' damping does; added with the other sign it would pump energy in.
            float relative = (p.vx - shape->vx) * nx + (p.vy - shape->vy) * ny;
            p.fx += nx * (length * shape->shapeK) * p.m - nx * (shape->shapeD * relative);
            p.fy += ny * (length * shape->shapeK) * p.m - ny * (shape->shapeD * relative);
        }

    for (SoftBody2DShape* shape : _active)
        for (SoftBody2DPoint& p : shape->points) {
            if (!p.physics) continue;
            p.vx += p.fx / p.m * dt;
            p.vy += p.fy / p.m * dt;
            p.vx *= 1 - shape->dragAfter;
            p.vy *= 1 - shape->dragAfter;
        }

    FindPairs();
    for (const auto& [ia, ib] : _pairs) {
        SoftBody2DShape& a = *_active[size_t(ia)];
        SoftBody2DShape& b = *_active[size_t(ib)];
        SetHitCount(a, b);
        SetClosest(a, b);
        ResolveCollision(a, b);
        ResolveVelocity(a, b);
    }

    for (SoftBody2DShape* shape : _active)
        for (SoftBody2DPoint& p : shape->points)
            if (p.physics) {
                p.x += p.vx * dt;
                p.y += p.vy * dt;
            }
}
