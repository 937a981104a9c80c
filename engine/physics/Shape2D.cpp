#include "engine/physics/Shape2D.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

#include "engine/physics/EarClipping.h"

namespace engine {
namespace {

// Grid of the clipper and the triangulator: 0.1 mm, exact far beyond the ±1e5 a template may hold.
constexpr double kGrid = 1e4;
constexpr float kMaxCoordinate = 1e5f;

ClipperLib::IntPoint ToGrid(Vector2 p) { return {ClipperLib::cInt(std::llround(p.x * kGrid)), ClipperLib::cInt(std::llround(p.y * kGrid))}; }
Vector2 FromGrid(const ClipperLib::IntPoint& p) { return {float(double(p.X) / kGrid), float(double(p.Y) / kGrid)}; }

ClipperLib::Path ToGridPath(const std::vector<Vector2>& path, Vector2 offset) {
    ClipperLib::Path grid;
    grid.reserve(path.size());
    for (Vector2 p : path) grid.push_back(ToGrid(p + offset));
    return grid;
}

std::vector<GridPoint2> ToGridPoints(const ClipperLib::Path& path) {
    std::vector<GridPoint2> points;
    points.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) points.push_back({p.X, p.Y});
    return points;
}

// Halvings of a polygon the triangulator cannot cut, before it gives up.
constexpr int kMaxSplits = 6;

bool AddTriangles(const ClipperLib::Path& outer, const ClipperLib::Paths& holes, Shape2D& shape, std::string* error, int splits);

/// The triangles of every polygon of a clipper's tree, islands in holes included.
bool AddTreeTriangles(const ClipperLib::PolyNode& node, Shape2D& shape, std::string* error, int splits) {
    for (const ClipperLib::PolyNode* outer : node.Childs) {
        ClipperLib::Path contour = outer->Contour;
        if (!ClipperLib::Orientation(contour)) ClipperLib::ReversePath(contour);
        ClipperLib::Paths holes;
        for (const ClipperLib::PolyNode* hole : outer->Childs) {
            holes.push_back(hole->Contour);
            if (ClipperLib::Orientation(holes.back())) ClipperLib::ReversePath(holes.back());
        }
        if (!AddTriangles(contour, holes, shape, error, splits)) return false;
        for (const ClipperLib::PolyNode* hole : outer->Childs)
            if (!AddTreeTriangles(*hole, shape, error, splits)) return false;
    }
    return true;
}

/// Appends the triangles of one polygon with holes, and their points. Holes that touch the
/// outline or each other at several points can leave the triangulator without a cut; the two
/// halves of the polygon either side of a vertical line through its middle are tried instead.
bool AddTriangles(const ClipperLib::Path& outer, const ClipperLib::Paths& holes, Shape2D& shape, std::string* error, int splits) {
    std::vector<std::vector<GridPoint2>> gridHoles;
    for (const ClipperLib::Path& hole : holes) gridHoles.push_back(ToGridPoints(hole));
    std::vector<int> local;
    if (TriangulatePolygon(ToGridPoints(outer), gridHoles, local, error)) {
        const int base = int(shape.points.size());
        for (const ClipperLib::IntPoint& p : outer) shape.points.push_back(FromGrid(p));
        for (const ClipperLib::Path& hole : holes)
            for (const ClipperLib::IntPoint& p : hole) shape.points.push_back(FromGrid(p));
        for (int i : local) shape.triangles.push_back(base + i);
        return true;
    }
    if (splits == 0) return false;

    std::vector<ClipperLib::cInt> xs;
    ClipperLib::cInt bottom = outer[0].Y, top = outer[0].Y;
    for (const ClipperLib::IntPoint& p : outer) {
        xs.push_back(p.X);
        bottom = std::min(bottom, p.Y);
        top = std::max(top, p.Y);
    }
    for (const ClipperLib::Path& hole : holes)
        for (const ClipperLib::IntPoint& p : hole) xs.push_back(p.X);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // A line through no vertex: between the middle two distinct x that are far enough apart.
    ClipperLib::cInt cut = 0;
    bool found = false;
    for (size_t k = xs.size() / 2, step = 0; !found && step < xs.size(); ++step) {
        const size_t i = step % 2 ? k - (step + 1) / 2 : k + step / 2;
        if (i == 0 || i >= xs.size()) continue;
        if (xs[i] - xs[i - 1] >= 2) {
            cut = (xs[i] + xs[i - 1]) / 2;
            found = true;
        }
    }
    if (!found) return false;
    const ClipperLib::cInt left = xs.front() - 1, right = xs.back() + 1;
    for (const ClipperLib::Path& half : {ClipperLib::Path{{left, bottom - 1}, {cut, bottom - 1}, {cut, top + 1}, {left, top + 1}},
                                        ClipperLib::Path{{cut, bottom - 1}, {right, bottom - 1}, {right, top + 1}, {cut, top + 1}}}) {
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPath(outer, ClipperLib::ptSubject, true);
        clipper.AddPaths(holes, ClipperLib::ptSubject, true);
        clipper.AddPath(half, ClipperLib::ptClip, true);
        ClipperLib::PolyTree pieces;
        // Counter-clockwise outline, clockwise holes: inside a hole the windings cancel.
        if (!clipper.Execute(ClipperLib::ctIntersection, pieces, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return false;
        if (!AddTreeTriangles(pieces, shape, error, splits - 1)) return false;
    }
    return true;
}

/// One outer loop of the clipper's tree with its holes: their outlines (the sides of the solid)
/// and their triangles, then the islands inside those holes.
bool AddPolygon(const ClipperLib::PolyNode& outer, Shape2D& shape, std::string* error) {
    auto addLoop = [&](const ClipperLib::Path& loop) {
        std::vector<int> outline;
        for (const ClipperLib::IntPoint& p : loop) {
            outline.push_back(int(shape.points.size()));
            shape.points.push_back(FromGrid(p));
        }
        shape.outlines.push_back(std::move(outline));
    };
    // Outlines counter-clockwise, holes clockwise: the sides' normals and the triangulator rely
    // on it, and the clipper's strictly simple output does not always keep to it.
    auto oriented = [](ClipperLib::Path loop, bool counterClockwise) {
        if (ClipperLib::Orientation(loop) != counterClockwise) ClipperLib::ReversePath(loop);
        return loop;
    };
    const ClipperLib::Path contour = oriented(outer.Contour, true);
    addLoop(contour);
    ClipperLib::Paths holes;
    for (const ClipperLib::PolyNode* hole : outer.Childs) {
        holes.push_back(oriented(hole->Contour, false));
        addLoop(holes.back());
    }
    if (!AddTriangles(contour, holes, shape, error, kMaxSplits)) return false;
    for (const ClipperLib::PolyNode* hole : outer.Childs)
        for (const ClipperLib::PolyNode* island : hole->Childs)
            if (!AddPolygon(*island, shape, error)) return false;
    return true;
}

bool AddTree(const ClipperLib::PolyTree& tree, Shape2D& shape, std::string* error) {
    for (const ClipperLib::PolyNode* outer : tree.Childs)
        if (!AddPolygon(*outer, shape, error)) return false;
    return true;
}

} // namespace

std::optional<Shape2D> Shape2D::FromPaths(const std::vector<std::vector<Vector2>>& paths, Vector2 offset, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Shape2D> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (paths.empty()) return fail("it has no paths");
    ClipperLib::Paths grid;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::vector<Vector2>& path = paths[i];
        if (path.size() < 3) return fail("path " + std::to_string(i) + " has " + std::to_string(path.size()) + " points, fewer than 3");
        for (size_t k = 0; k < path.size(); ++k) {
            const Vector2 p = path[k] + offset;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate)
                return fail("path " + std::to_string(i) + " point " + std::to_string(k) + " is not a finite number within ±1e5");
        }
        grid.push_back(ToGridPath(path, offset));
    }

    ClipperLib::Clipper clipper;
    // Simple loops only: a vertex the outline passes twice would leave the triangulator a pinch.
    clipper.StrictlySimple(true);
    // Paths the clipper takes nothing from (a line, one point) leave it without a single edge.
    if (!clipper.AddPaths(grid, ClipperLib::ptSubject, true)) return fail("its paths enclose no area");
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return fail("its paths enclose no area");

    Shape2D shape;
    std::string why;
    if (!AddTree(tree, shape, &why)) {
        // Overlapping paths can come out as a hole that runs along its outline's edges, which no
        // ear can be cut from. The outlines cleaned of collinear and doubled points and joined once
        // more (their orientations now say inside from outside) come out without it.
        ClipperLib::Paths loops;
        ClipperLib::PolyTreeToPaths(tree, loops);
        ClipperLib::CleanPolygons(loops);
        ClipperLib::Clipper again;
        again.StrictlySimple(true);
        again.AddPaths(loops, ClipperLib::ptSubject, true);
        tree.Clear();
        shape = {};
        if (!again.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero) || !AddTree(tree, shape, &why))
            return fail(why);
    }
    if (shape.triangles.empty()) return fail("its paths enclose no area");
    return shape;
}

ExtrudedMesh Shape2D::Extrude(float depth, const Matrix4x4& placement) const {
    ExtrudedMesh mesh;
    const float half = depth * 0.5f;
    size_t sideVertices = 0;
    for (const std::vector<int>& loop : outlines) sideVertices += loop.size() * 4;
    mesh.vertices.reserve(points.size() * 2 + sideVertices);
    mesh.normals.reserve(mesh.vertices.capacity());
    mesh.uv.reserve(mesh.vertices.capacity());
    mesh.triangles.reserve(triangles.size() * 2 + sideVertices / 4 * 6);

    auto addTriangle = [&](int a, int b, int c, Vector3 outward) {
        const Vector3 pa = mesh.vertices[size_t(a)], pb = mesh.vertices[size_t(b)], pc = mesh.vertices[size_t(c)];
        // The engine's front faces turn clockwise seen from outside: their edge cross product points out.
        if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    };
    // The true normal is perpendicular to the placed face; the placed local normal only says which
    // side is out (it agrees in sign with the true one for any invertible placement).
    auto placedNormal = [&](Vector3 tangent, Vector3 bitangent, Vector3 localOutward) {
        const Vector3 n = Vector3::Cross(placement.MultiplyVector(tangent), placement.MultiplyVector(bitangent)).normalized();
        return Vector3::Dot(n, placement.MultiplyVector(localOutward)) < 0 ? -n : n;
    };

    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? -half : half;
        const Vector3 outward = placedNormal(Vector3::right, Vector3::up, {0, 0, side == 0 ? -1.0f : 1.0f});
        const int base = int(mesh.vertices.size());
        for (Vector2 p : points) {
            mesh.vertices.push_back(placement.MultiplyPoint3x4({p.x, p.y, z}));
            mesh.normals.push_back(outward);
            mesh.uv.push_back(p);
        }
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            addTriangle(base + triangles[t], base + triangles[t + 1], base + triangles[t + 2], outward);
    }

    for (const std::vector<int>& loop : outlines) {
        float along = 0;
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vector2 a = points[size_t(loop[i])], b = points[size_t(loop[(i + 1) % loop.size()])];
            const Vector2 edge = b - a;
            const float length = edge.magnitude();
            if (length <= 0) continue;
            // Outlines keep the filled side on their left, so the right-hand normal points out.
            const Vector3 outward = placedNormal({edge.x, edge.y, 0}, Vector3::forward, {edge.y, -edge.x, 0});
            const int base = int(mesh.vertices.size());
            const Vector3 corners[4] = {{a.x, a.y, -half}, {b.x, b.y, -half}, {b.x, b.y, half}, {a.x, a.y, half}};
            const Vector2 uvs[4] = {{along, 0}, {along + length, 0}, {along + length, depth}, {along, depth}};
            for (int k = 0; k < 4; ++k) {
                mesh.vertices.push_back(placement.MultiplyPoint3x4(corners[k]));
                mesh.normals.push_back(outward);
                mesh.uv.push_back(uvs[k]);
            }
            addTriangle(base, base + 1, base + 2, outward);
            addTriangle(base, base + 2, base + 3, outward);
            along += length;
        }
    }
    return mesh;
}

std::vector<std::vector<Vector2>> IntersectPaths2D(const std::vector<Vector2>& subject, const std::vector<Vector2>& clip) {
    std::vector<std::vector<Vector2>> result;
    if (subject.size() < 3 || clip.size() < 3) return result;
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPath(ToGridPath(subject, {}), ClipperLib::ptSubject, true);
    clipper.AddPath(ToGridPath(clip, {}), ClipperLib::ptClip, true);
    ClipperLib::Paths parts;
    if (!clipper.Execute(ClipperLib::ctIntersection, parts, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return result;
    for (ClipperLib::Path& part : parts) {
        if (!ClipperLib::Orientation(part)) ClipperLib::ReversePath(part);
        std::vector<Vector2> loop;
        loop.reserve(part.size());
        for (const ClipperLib::IntPoint& p : part) loop.push_back(FromGrid(p));
        result.push_back(std::move(loop));
    }
    return result;
}

} // namespace engine
