/*
 * Builds a soft body's points, edges and springs in world space and prepares its state before each
 * physics step. Initialize() checks the authored indices once, so the solver can use them
 * unchecked afterwards. Clear() then resets forces, copies the current settings to the points,
 * derives the centroid's velocity from its last position, fits the rest shape to the body and ends
 * with UpdateAABB(). The solver reads all of this, so point positions changed after Clear() are
 * not yet reflected in the box or centroid.
 */
#include "softbody/SoftBody2DShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "softbody/SoftBody2DMesh.h"
#include "softbody/SoftBody2DPhysics.h"

REFLECT_COMPONENT(SoftBody2DShape) {
    type.Field("physics", &SoftBody2DShape::physics)
        .Field("gravity", &SoftBody2DShape::gravity)
        .Field("shapeSpring", &SoftBody2DShape::shapeSpring)
        .Field("shapeMove", &SoftBody2DShape::shapeMove)
        .Field("mass", &SoftBody2DShape::mass)
        .Field("dragBefore", &SoftBody2DShape::dragBefore)
        .Field("dragAfter", &SoftBody2DShape::dragAfter)
        .Field("vRate", &SoftBody2DShape::vRate)
        .Field("collisionD", &SoftBody2DShape::collisionD)
        .Field("springK", &SoftBody2DShape::springK)
        .Field("springD", &SoftBody2DShape::springD)
        .Field("shapeK", &SoftBody2DShape::shapeK)
        .Field("shapeD", &SoftBody2DShape::shapeD)
        .Field("rawPoints", &SoftBody2DShape::rawPoints)
        .Field("rawLines", &SoftBody2DShape::rawLines)
        .Field("rawSprings", &SoftBody2DShape::rawSprings)
        .Field("selected", &SoftBody2DShape::selected)
        .Field("mesh", &SoftBody2DShape::mesh);
}

float SoftBody2DShape::PointMass(size_t count) const {
    // A mass of -2 gives each point 2; a mass of 6 over 3 points also gives each 2.
    float m = mass < 0 ? -mass : (count > 0 ? mass / float(count) : mass);
    // A massless point would divide its force by zero; it weighs 1 instead.
    return m > 0 && std::isfinite(m) ? m : 1.0f;
}

void SoftBody2DShape::Initialize() {
    points.clear();
    lines.clear();
    springs.clear();
    rawCX = rawCY = cx = cy = vx = vy = 0;
    if (!(mass != 0 && std::isfinite(mass)))
        engine::Log::Error("[SoftBody2DShape.Initialize] " + gameObject().name + ": mass must be non-zero and finite; points weigh 1");
    const engine::Transform& t = transform();
    float m = PointMass(rawPoints.size());
    for (const RawPoint& raw : rawPoints) {
        engine::Vector3 world = t.TransformPoint({raw.x, raw.y, 0});
        SoftBody2DPoint p;
        p.x = p.rawX = p.shapeX = world.x;
        p.y = p.rawY = p.shapeY = world.y;
        // Both the point's own flag and the body's must allow the spring. Clear() does not copy
        // this flag again, so a later change needs another Initialize().
        p.shapeSpring = raw.shapeSpring && shapeSpring;
        p.m = m;
        p.physics = physics;
        p.gravity = gravity;
        points.push_back(p);
        rawCX += world.x;
        rawCY += world.y;
    }
    int n = int(points.size());
    if (n == 0) {
        engine::Log::Error("[SoftBody2DShape.Initialize] " + gameObject().name + ": a soft body needs points");
        UpdateAABB();
        return;
    }
    rawCX /= float(n);
    rawCY /= float(n);
    auto valid = [&](int a, int b) { return a >= 0 && a < n && b >= 0 && b < n && a != b; };
    bool skipped = false;
    if (n >= 2) {
        for (int i = 0; i < n; ++i) {
            int j = i + 1 == n ? 0 : i + 1;
            // A remove entry cancels an automatic edge only in its own direction, from i to the
            // next point. With 4 points, 3 to 0 drops the closing edge, while 0 to 3 matches
            // nothing.
            bool removed = std::any_of(rawLines.begin(), rawLines.end(),
                                       [&](const RawLine& r) { return r.remove && r.indexA == i && r.indexB == j; });
            if (!removed) lines.push_back({i, j});
        }
    }
    for (const RawLine& raw : rawLines) {
        if (raw.remove) continue;
        if (valid(raw.indexA, raw.indexB)) lines.push_back({raw.indexA, raw.indexB});
        else skipped = true;
    }
    auto addSpring = [&](int a, int b) {
        float dx = points[size_t(b)].x - points[size_t(a)].x, dy = points[size_t(b)].y - points[size_t(a)].y;
        float l = std::sqrt(dx * dx + dy * dy);
        if (l > 0) springs.push_back({a, b, l});
        else skipped = true;
    };
    // Every edge, automatic or authored, also becomes a spring whose rest length is its built
    // length; rawSprings add springs that are not collision edges.
    for (const SoftBody2DLine& line : lines) addSpring(line.pointA, line.pointB);
    for (const RawSpring& raw : rawSprings) {
        if (valid(raw.indexA, raw.indexB)) addSpring(raw.indexA, raw.indexB);
        else skipped = true;
    }
    if (skipped)
        engine::Log::Error("[SoftBody2DShape.Initialize] " + gameObject().name +
                           ": lines or springs with missing or coincident points were skipped");
    // Starting from the built centroid keeps the first step's shape velocity at zero instead of the
    // jump from the origin.
    cx = rawCX;
    cy = rawCY;
    Clear();
}

void SoftBody2DShape::Clear() {
    // The previous centroid is needed for the velocity below, and is put back if there are no
    // points.
    float c0x = cx, c0y = cy;
    shapeAngle = cx = cy = vx = vy = 0;
    size_t n = points.size();
    float m = PointMass(n);
    for (SoftBody2DPoint& p : points) {
        p.fx = p.fy = 0;
        p.hitCount = p.tmpHitCount = 0;
        // Settings are copied on every call, so changes to them take effect with the next step.
        p.physics = physics;
        p.gravity = gravity;
        p.vr = vRate;
        p.collisionD = collisionD;
        p.m = m;
        if (p.physics) {
            p.vx *= 1 - dragBefore;
            p.vy *= 1 - dragBefore;
        }
        cx += p.x;
        cy += p.y;
    }
    if (n == 0) {
        cx = c0x;
        cy = c0y;
        UpdateAABB();
        return;
    }
    cx /= float(n);
    cy /= float(n);
    // Assumes one step has passed since the last call: a centroid shift of 0.01 gives 0.01 / 0.005
    // = 2 units per second. A second call without a step in between would give 0.
    vx = (cx - c0x) / SoftBody2DPhysics::deltaTime;
    vy = (cy - c0y) / SoftBody2DPhysics::deltaTime;
    if (shapeMove) {
        for (const SoftBody2DPoint& p : points) {
            float px = p.x - cx, py = p.y - cy, rx = p.rawX - rawCX, ry = p.rawY - rawCY;
            float lengths = std::sqrt(px * px + py * py) * std::sqrt(rx * rx + ry * ry);
            // A point on the centroid has no direction, so it adds nothing to the mean angle.
            if (lengths < 1e-15f) continue;
            // Rounding can take the cosine just past 1, where acos would return NaN, hence the
            // clamp.
            float angle = std::acos(std::clamp((px * rx + py * ry) / lengths, -1.0f, 1.0f)) * 57.29578f;
            // acos gives no sign, so the cross product supplies it. A point built at (1, 0) and
            // now at (0, 1) has cross product -1 and counts as +90, a counter-clockwise turn.
            shapeAngle += px * ry - py * rx >= 0 ? -angle : angle;
        }
        shapeAngle /= float(n);
        float radians = shapeAngle / 57.29578f;
        float cs = std::cos(radians), sn = std::sin(radians);
        for (SoftBody2DPoint& p : points) {
            float rx = p.rawX - rawCX, ry = p.rawY - rawCY;
            // The built offset, turned by the mean angle and placed at the current centroid.
            // Without shapeMove the targets stay as they were.
            p.shapeX = cx + rx * cs - ry * sn;
            p.shapeY = cy + rx * sn + ry * cs;
        }
    }
    for (SoftBody2DLine& line : lines) line.tmpClosestX = line.tmpClosestY = line.tmpClosestL = 0;
    UpdateAABB();
}

void SoftBody2DShape::UpdateAABB() {
    // Starting from inverted extremes lets the first point set all four sides. With no points the
    // box stays inverted and overlaps nothing.
    minX = minY = std::numeric_limits<float>::max();
    maxX = maxY = -std::numeric_limits<float>::max();
    for (const SoftBody2DPoint& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
}

float SoftBody2DShape::SignedArea() const {
    float twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const SoftBody2DPoint& a = points[i];
        const SoftBody2DPoint& b = points[(i + 1) % points.size()];
        // Shoelace sum over the points in order, ignoring lines. The square (0, 0), (1, 0), (1,
        // 1), (0, 1) sums to 2, so its area is 1; clockwise order gives -1.
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}
