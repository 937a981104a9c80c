#include "engine/physics/EarClipping.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

// Products of grid differences need more than 64 bits.
__extension__ typedef __int128 Wide;

/// Twice the signed area of (o, a, b): positive when they turn counter-clockwise.
Wide Cross(const GridPoint2& o, const GridPoint2& a, const GridPoint2& b) {
    return Wide(a.x - o.x) * Wide(b.y - o.y) - Wide(a.y - o.y) * Wide(b.x - o.x);
}

int Sign(Wide v) { return (v > 0) - (v < 0); }

bool OnSegment(const GridPoint2& a, const GridPoint2& b, const GridPoint2& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

/// Whether the closed segments ab and cd share any point.
bool SegmentsMeet(const GridPoint2& a, const GridPoint2& b, const GridPoint2& c, const GridPoint2& d) {
    const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d)), o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
           (o4 == 0 && OnSegment(c, d, b));
}

bool InTriangle(const GridPoint2& a, const GridPoint2& b, const GridPoint2& c, const GridPoint2& p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

/// Whether direction p→m leaves a counter-clockwise ring's vertex p into the ring's inside.
bool InsideWedge(const GridPoint2& prev, const GridPoint2& p, const GridPoint2& next, const GridPoint2& m) {
    const bool leftOfIn = Cross(prev, p, m) > 0, leftOfOut = Cross(p, next, m) > 0;
    return Cross(prev, p, next) >= 0 ? leftOfIn && leftOfOut : leftOfIn || leftOfOut;
}

struct Merger {
    const std::vector<GridPoint2>& points;
    std::vector<int> ring;  // indices into points, counter-clockwise

    bool Blocked(const GridPoint2& m, const GridPoint2& p, const std::vector<int>& loop) const {
        for (size_t i = 0; i < loop.size(); ++i) {
            const GridPoint2& u = points[size_t(loop[i])];
            const GridPoint2& v = points[size_t(loop[(i + 1) % loop.size()])];
            if (u == m || v == m || u == p || v == p) continue;
            if (SegmentsMeet(m, p, u, v)) return true;
        }
        return false;
    }

    /// Joins `hole` into the ring through the nearest ring vertex that one of its vertices sees
    /// without crossing any outline still to come.
    bool Join(const std::vector<int>& hole, const std::vector<std::vector<int>>& pending) {
        std::vector<size_t> starts(hole.size());
        std::iota(starts.begin(), starts.end(), size_t(0));
        // The rightmost vertex first: it usually sees the outline straight away.
        std::stable_sort(starts.begin(), starts.end(), [&](size_t a, size_t b) { return points[size_t(hole[a])].x > points[size_t(hole[b])].x; });
        std::vector<size_t> order(ring.size());
        for (size_t h : starts) {
            const GridPoint2& m = points[size_t(hole[h])];
            std::iota(order.begin(), order.end(), size_t(0));
            auto distance = [&](size_t k) {
                const GridPoint2& p = points[size_t(ring[k])];
                return Wide(p.x - m.x) * (p.x - m.x) + Wide(p.y - m.y) * (p.y - m.y);
            };
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
            for (size_t k : order) {
                const GridPoint2& p = points[size_t(ring[k])];
                const GridPoint2& prev = points[size_t(ring[(k + ring.size() - 1) % ring.size()])];
                const GridPoint2& next = points[size_t(ring[(k + 1) % ring.size()])];
                if (p == m || !InsideWedge(prev, p, next, m)) continue;
                if (Blocked(m, p, ring) || Blocked(m, p, hole)) continue;
                bool crossesPending = false;
                for (const std::vector<int>& other : pending) crossesPending = crossesPending || Blocked(m, p, other);
                if (crossesPending) continue;
                std::vector<int> joined(ring.begin(), ring.begin() + std::ptrdiff_t(k) + 1);
                for (size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(h + i) % hole.size()]);
                joined.push_back(ring[k]);
                joined.insert(joined.end(), ring.begin() + std::ptrdiff_t(k) + 1, ring.end());
                ring = std::move(joined);
                return true;
            }
        }
        return false;
    }
};

/// Ear clipping over a ring that may pass through a vertex twice (the bridges).
bool ClipEars(const std::vector<GridPoint2>& points, const std::vector<int>& ring, std::vector<int>& triangles) {
    const int n = int(ring.size());
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[size_t(i)] = (i + n - 1) % n;
        next[size_t(i)] = (i + 1) % n;
    }
    auto at = [&](int node) -> const GridPoint2& { return points[size_t(ring[size_t(node)])]; };
    auto isEar = [&](int b) {
        const int a = prev[size_t(b)], c = next[size_t(b)];
        const GridPoint2 &pa = at(a), &pb = at(b), &pc = at(c);
        if (Cross(pa, pb, pc) <= 0) return false;
        for (int v = next[size_t(c)]; v != a; v = next[size_t(v)]) {
            const GridPoint2& p = at(v);
            if (p == pa || p == pb || p == pc) continue;  // the other end of a bridge
            if (InTriangle(pa, pb, pc, p)) return false;
        }
        return true;
    };
    auto removeNode = [&](int b) {
        next[size_t(prev[size_t(b)])] = next[size_t(b)];
        prev[size_t(next[size_t(b)])] = prev[size_t(b)];
    };
    auto emit = [&](int b) {
        triangles.insert(triangles.end(), {ring[size_t(prev[size_t(b)])], ring[size_t(b)], ring[size_t(next[size_t(b)])]});
    };

    int remaining = n, node = 0, tried = 0;
    while (remaining > 3) {
        if (isEar(node)) {
            emit(node);
            removeNode(node);
            --remaining;
            node = next[size_t(node)];
            tried = 0;
            continue;
        }
        node = next[size_t(node)];
        if (++tried < remaining) continue;
        // No ear in a whole lap: drop a vertex that spans no area, else cut the first convex
        // corner anyway (rounding of the clipper's grid can leave slivers that no ear test passes).
        int flat = -1, convex = -1;
        int v = node;
        for (int i = 0; i < remaining; ++i, v = next[size_t(v)]) {
            const Wide turn = Cross(at(prev[size_t(v)]), at(v), at(next[size_t(v)]));
            if (turn == 0 && flat < 0) flat = v;
            if (turn > 0 && convex < 0) convex = v;
        }
        if (flat >= 0) {
            removeNode(flat);
            node = next[size_t(flat)];
        } else if (convex >= 0) {
            emit(convex);
            removeNode(convex);
            node = next[size_t(convex)];
        } else {
            return false;
        }
        --remaining;
        tried = 0;
    }
    if (Cross(at(prev[size_t(node)]), at(node), at(next[size_t(node)])) > 0) emit(node);
    return true;
}

Wide RingArea2(const std::vector<GridPoint2>& ring) {
    Wide area = 0;
    for (size_t i = 0; i < ring.size(); ++i) area += Cross({}, ring[i], ring[(i + 1) % ring.size()]);
    return area;
}

} // namespace

bool TriangulatePolygon(const std::vector<GridPoint2>& outline, const std::vector<std::vector<GridPoint2>>& holes,
                        std::vector<int>& triangles, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (outline.size() < 3) return fail("the outline has fewer than 3 points");
    if (RingArea2(outline) <= 0) return fail("the outline encloses no area (or runs clockwise)");

    std::vector<GridPoint2> points(outline);
    std::vector<std::vector<int>> holeRings;
    for (size_t h = 0; h < holes.size(); ++h) {
        if (holes[h].size() < 3 || RingArea2(holes[h]) >= 0) return fail("hole " + std::to_string(h) + " is degenerate or runs counter-clockwise");
        std::vector<int> ring;
        for (const GridPoint2& p : holes[h]) {
            ring.push_back(int(points.size()));
            points.push_back(p);
        }
        holeRings.push_back(std::move(ring));
    }

    Merger merger{points, {}};
    merger.ring.resize(outline.size());
    std::iota(merger.ring.begin(), merger.ring.end(), 0);
    // Holes reaching furthest right first, as the ones left of them may need to bridge across them.
    std::stable_sort(holeRings.begin(), holeRings.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
        auto maxX = [&](const std::vector<int>& ring) {
            int64_t x = points[size_t(ring[0])].x;
            for (int i : ring) x = std::max(x, points[size_t(i)].x);
            return x;
        };
        return maxX(a) > maxX(b);
    });
    for (size_t h = 0; h < holeRings.size(); ++h) {
        const std::vector<std::vector<int>> pending(holeRings.begin() + std::ptrdiff_t(h) + 1, holeRings.end());
        if (!merger.Join(holeRings[h], pending)) return fail("a hole touches or crosses the outline or another hole");
    }
    const size_t before = triangles.size();
    if (!ClipEars(points, merger.ring, triangles) || triangles.size() == before) return fail("the polygon could not be cut into triangles");
    return true;
}

} // namespace engine
