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
        // A hole that touches the ring at a vertex (the clipper leaves one where a cut meets the
        // outline tangentially) joins there: the ring runs round the hole and on from the same point.
        for (size_t k = 0; k < ring.size(); ++k)
            for (size_t h = 0; h < hole.size(); ++h) {
                if (!(points[size_t(ring[k])] == points[size_t(hole[h])])) continue;
                std::vector<int> joined(ring.begin(), ring.begin() + std::ptrdiff_t(k) + 1);
                for (size_t i = 1; i <= hole.size(); ++i) joined.push_back(hole[(h + i) % hole.size()]);
                joined.insert(joined.end(), ring.begin() + std::ptrdiff_t(k) + 1, ring.end());
                ring = std::move(joined);
                return true;
            }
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

/// Whether segment ab meets an edge of `ring` other than those that end where a or b is.
bool CrossesRing(const std::vector<GridPoint2>& points, const std::vector<int>& ring, const GridPoint2& a, const GridPoint2& b) {
    for (size_t i = 0; i < ring.size(); ++i) {
        const GridPoint2& u = points[size_t(ring[i])];
        const GridPoint2& v = points[size_t(ring[(i + 1) % ring.size()])];
        if (u == a || u == b || v == a || v == b) continue;
        if (SegmentsMeet(a, b, u, v)) return true;
    }
    return false;
}

/// Cuts a counter-clockwise ring into triangles. The ring may pass through one point several
/// times (the ends of bridges, holes touching the outline): points equal to a corner of an ear
/// do not count as inside it, and the ear's new edge may not cross the ring. Where no ear can
/// be cut (the clipper's grid leaves such slivers), the ring is split along a diagonal inside it.
bool CutRing(const std::vector<GridPoint2>& points, std::vector<int> ring, std::vector<int>& triangles) {
    auto at = [&](size_t i) -> const GridPoint2& { return points[size_t(ring[i % ring.size()])]; };
    for (;;) {
        // Doubled points and corners that turn neither way enclose nothing.
        for (size_t i = 0; ring.size() >= 3 && i < ring.size();) {
            const size_t n = ring.size();
            if (at(i) == at(i + 1) || Cross(at(i + n - 1), at(i), at(i + 1)) == 0) {
                ring.erase(ring.begin() + std::ptrdiff_t(i));
                if (i > 0) --i;
            } else {
                ++i;
            }
        }
        const size_t n = ring.size();
        if (n < 3) return true;
        if (n == 3) {
            if (Cross(at(0), at(1), at(2)) > 0) triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
            return true;
        }
        bool cut = false;
        for (size_t b = 0; b < n && !cut; ++b) {
            const GridPoint2 &pa = at(b + n - 1), &pb = at(b), &pc = at(b + 1);
            if (Cross(pa, pb, pc) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                const GridPoint2& p = at(k);
                if (p == pa || p == pb || p == pc) continue;
                empty = !InTriangle(pa, pb, pc, p);
            }
            if (!empty || CrossesRing(points, ring, pa, pc)) continue;
            triangles.insert(triangles.end(), {ring[(b + n - 1) % n], ring[b], ring[(b + 1) % n]});
            ring.erase(ring.begin() + std::ptrdiff_t(b));
            cut = true;
        }
        if (cut) continue;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 2; j < n; ++j) {
                if ((j + 1) % n == i || at(i) == at(j)) continue;
                if (!InsideWedge(at(i + n - 1), at(i), at(i + 1), at(j)) || !InsideWedge(at(j + n - 1), at(j), at(j + 1), at(i))) continue;
                if (CrossesRing(points, ring, at(i), at(j))) continue;
                std::vector<int> first(ring.begin() + std::ptrdiff_t(i), ring.begin() + std::ptrdiff_t(j) + 1);
                std::vector<int> second(ring.begin() + std::ptrdiff_t(j), ring.end());
                second.insert(second.end(), ring.begin(), ring.begin() + std::ptrdiff_t(i) + 1);
                return CutRing(points, std::move(first), triangles) && CutRing(points, std::move(second), triangles);
            }
        // Neither: the clipper's rounding has left a ring that crosses itself by a grid step or two.
        // The convex corner with the smallest triangle goes anyway; the area check after the cut
        // says whether that did any harm.
        size_t best = n;
        Wide smallest = 0;
        for (size_t b = 0; b < n; ++b) {
            const Wide turn = Cross(at(b + n - 1), at(b), at(b + 1));
            if (turn > 0 && (best == n || turn < smallest)) {
                best = b;
                smallest = turn;
            }
        }
        if (best == n) return false;
        triangles.insert(triangles.end(), {ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
        ring.erase(ring.begin() + std::ptrdiff_t(best));
    }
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
    bool cut = CutRing(points, merger.ring, triangles) && triangles.size() > before;
    // The grid makes areas exact: triangles that overlap or leave a gap do not add up to the
    // polygon's area, so a cut that went wrong is caught here rather than drawn.
    Wide expected = RingArea2(outline), got = 0;
    for (const std::vector<GridPoint2>& hole : holes) expected += RingArea2(hole);
    for (size_t t = before; cut && t + 2 < triangles.size(); t += 3)
        got += Cross(points[size_t(triangles[t])], points[size_t(triangles[t + 1])], points[size_t(triangles[t + 2])]);
    // A ring that crossed itself by a rounding step may be off by slivers; more than a
    // thousandth of the polygon means a cut went wrong.
    const Wide mismatch = got > expected ? got - expected : expected - got;
    if (!cut || mismatch * 1000 > expected) {
        triangles.resize(before);
        return fail("the polygon could not be cut into triangles");
    }
    return true;
}

} // namespace engine
