/*
 * Builds a tube mesh along a path given by child objects. Generate drives the work: GetPoints
 * turns the children into a polyline, GetTubeVertices supplies the cross-section ring, and the
 * ring is carried from point to point into _vertices while AddTubeIndices fills _indices. End caps
 * are appended after the rings, and the finished buffers go to the mesh and the optional collider.
 * The buffers are members reused by each build, so a build starts by clearing them.
 */
#include "util/LineGenerator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "util/LineUtil.h"

using engine::Quaternion;
using engine::Vector3;

REFLECT_COMPONENT(LineGenerator) {
    type.Field("_tubeVertices", &LineGenerator::_tubeVertices)
        .Field("_gapIndices", &LineGenerator::_gapIndices)
        .Field("_splitVertex", &LineGenerator::_splitVertex)
        .Field("_gap", &LineGenerator::_gap)
        .Field("_useResample", &LineGenerator::_useResample)
        .Field("_resampleDistance", &LineGenerator::_resampleDistance)
        .Field("_useSpline", &LineGenerator::_useSpline)
        .Field("_splineDiv", &LineGenerator::_splineDiv)
        .Field("_useResampleSpline", &LineGenerator::_useResampleSpline)
        .Field("_resampleSplineDistance", &LineGenerator::_resampleSplineDistance)
        .Field("_update", &LineGenerator::_update);
}

namespace {

// Unit direction, or zero when shorter than 1e-5 (then no look rotation is taken from it).
Vector3 Direction(Vector3 v) { return v.normalized(); }

} // namespace

void LineGenerator::Start() { Generate(); }

void LineGenerator::Update() {
    if (_update) Generate();
}

// The result points at a member list, so the next call overwrites it. A stage that is switched off
// copies its input on, which lets the later stages run unchanged.
const std::vector<Vector3>* LineGenerator::GetPoints() {
    _rawPoints.clear();
    _resamplePoints.clear();
    _splinePoints.clear();
    _resampleSplinePoints.clear();
    // The children's positions in this object's space, so the mesh sits under the object's transform.
    const engine::Transform& self = transform();
    // Going through world position and back also accounts for this object's own rotation and
    // scale.
    for (engine::Transform* child : self.children()) _rawPoints.push_back(self.InverseTransformPoint(child->position()));
    if (_rawPoints.size() < 2) return nullptr;
    if (_useResample) LineUtil::Resample(_rawPoints, _resampleDistance, _resamplePoints);
    else _resamplePoints = _rawPoints;
    if (_useSpline) LineUtil::BSpline(_resamplePoints, _splineDiv, 2, false, _splinePoints);
    else _splinePoints = _resamplePoints;
    if (_useResampleSpline) LineUtil::Resample(_splinePoints, _resampleSplineDistance, _resampleSplinePoints);
    else _resampleSplinePoints = _splinePoints;
    return &_resampleSplinePoints;
}

// For corners 0 1 2 3 the split ring is 0 1 1 2 2 3 3 0 (8 vertices) and the shared one 0 1 2 3 0
// (5 vertices). Either way the last entry repeats the first corner, so the sweep closes without
// wrapping indices.
std::vector<Vector3> LineGenerator::GetTubeVertices() const {
    std::vector<Vector3> ring;
    size_t n = _tubeVertices.size();
    if (n == 0) return ring;
    if (_splitVertex) {
        for (size_t i = 0; i < n; ++i) {
            ring.push_back(_tubeVertices[i]);
            ring.push_back(_tubeVertices[(i + 1) % n]);
        }
    } else {
        for (size_t i = 0; i <= n; ++i) ring.push_back(_tubeVertices[i % n]);
    }
    return ring;
}

// In a split ring corner i first appears at slot 2 * i, so the triple 2, 3, 0 becomes 4, 6, 0.
std::vector<int> LineGenerator::GetGapIndices() const {
    std::vector<int> caps = _gapIndices;
    if (_splitVertex)
        for (int& index : caps) index *= 2;
    return caps;
}

void LineGenerator::AddTriangleIndices(int a, int b, int c) { _indices.insert(_indices.end(), {a, b, c}); }

void LineGenerator::AddQuadIndices(int a, int b, int c, int d) {
    AddTriangleIndices(a, b, c);
    AddTriangleIndices(c, d, a);
}

// Expects whole rings stored one after another. Two rings of 8 give 7 quads, or 14 triangles.
void LineGenerator::AddTubeIndices(int vertexStart, int vertexEnd, int tubeVertexCount) {
    if (tubeVertexCount < 2) return;
    int rings = (vertexEnd - vertexStart) / tubeVertexCount;
    for (int r = 0; r + 1 < rings; ++r)
        for (int j = 0; j + 1 < tubeVertexCount; ++j) {
            // b lies on ring r and a is the same corner on the next ring. With start 0, 8 vertices
            // per ring, r = 1 and j = 2, b is 10 and a is 18, giving (10, 18, 19) and (19, 11,
            // 10).
            int b = vertexStart + tubeVertexCount * r + j;
            int a = b + tubeVertexCount;
            AddTriangleIndices(b, a, a + 1);
            AddTriangleIndices(a + 1, b + 1, b);
        }
}

void LineGenerator::Generate() {
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    auto* collider = gameObject().GetComponent<engine::MeshCollider>();
    // The mesh is created once and refilled later, so holders of the pointer see each rebuild.
    if (!_mesh) {
        _mesh = std::make_shared<engine::Mesh>();
        _mesh->name = "LineGeneratorMesh";
        _mesh->MarkDynamic();
    }
    _mesh->Clear();
    _vertices.clear();
    _indices.clear();

    const std::vector<Vector3>* found = GetPoints();
    if (!found || found->size() < 2) {
        if (filter) filter->sharedMesh = _mesh;
        return;
    }
    const std::vector<Vector3>& points = *found;
    _calculatedTubeVertices = GetTubeVertices();
    const std::vector<Vector3>& ring = _calculatedTubeVertices;
    int m = int(ring.size());
    if (m < 2) {
        engine::Log::Error("[LineGenerator.Generate] " + gameObject().name + ": the cross-section needs at least 2 points");
        if (filter) filter->sharedMesh = _mesh;
        return;
    }
    std::vector<int> caps = GetGapIndices();

    // Turns the cross-section's z axis onto the first segment, so the first ring stands square to
    // it.
    Quaternion first = Quaternion::LookRotation(points[1] - points[0]);
    for (const Vector3& v : ring) _vertices.push_back(points[0] + first * v);
    for (size_t i = 1; i < points.size(); ++i) {
        Vector3 incoming = Direction(points[i] - points[i - 1]);
        Vector3 normalDirection = incoming;
        // The sum of two unit directions bisects the bend, which makes the joint a mitre. The last
        // point has no next segment, so its ring stays square to the incoming one.
        if (i + 1 < points.size()) normalDirection = Direction(incoming + Direction(points[i + 1] - points[i]));
        // A reversal cancels the two directions; the incoming one keeps the ring in place then.
        if (normalDirection.sqrMagnitude() == 0) normalDirection = incoming;
        Vector3 normal = Quaternion::LookRotation(normalDirection) * Vector3::forward;
        Vector3 d = points[i] - points[i - 1];
        // Each vertex slides along the segment until it meets the joint plane. Going from the
        // origin to (0, 0, 10) and then turning towards +x, vertex (1, 1, 0) travels 0.9 of d to
        // (1, 1, 9), while (-1, 1, 0) reaches z = 11 on the outside of the bend.
        float dn = Vector3::Dot(d, normal);
        // Taken before the loop because _vertices grows inside it.
        size_t previous = _vertices.size() - size_t(m);
        for (int j = 0; j < m; ++j) {
            Vector3 v = _vertices[previous + size_t(j)];
            // A segment lying in the ring plane cannot be carried onto it; translating keeps the shape.
            Vector3 carried = std::fabs(dn) > 1e-8f ? v + d * (Vector3::Dot(points[i] - v, normal) / dn) : v + d;
            _vertices.push_back(carried);
        }
    }
    // Fixed before the caps add vertices, so the last ring can still be found.
    int ringVertices = int(_vertices.size());
    AddTubeIndices(0, ringVertices, m);

    if (_gap && caps.size() >= 3) {
        int lastRing = ringVertices - m;
        auto addCap = [&](int ringStart, bool reversed) {
            // An incomplete triple at the end of the list is ignored.
            for (size_t k = 0; k + 2 < caps.size(); k += 3) {
                int t[3] = {caps[k], caps[k + 1], caps[k + 2]};
                bool valid = true;
                // One index outside the ring drops the whole triangle, but the others are still
                // built.
                for (int index : t) valid = valid && index >= 0 && index < m;
                if (!valid) continue;
                int base = int(_vertices.size());
                // Caps get their own copies of the corners, so recalculated normals do not blend
                // with those of the sides.
                for (int index : t) _vertices.push_back(_vertices[size_t(ringStart + index)]);
                // The two ends face opposite ways, so one of them needs the reverse winding.
                if (reversed) AddTriangleIndices(base + 2, base + 1, base);
                else AddTriangleIndices(base, base + 1, base + 2);
            }
        };
        addCap(lastRing, true);
        addCap(0, false);
    }

    _mesh->SetVertices(_vertices);
    _mesh->SetTriangles(_indices);
    // Normals are derived from positions and triangles, so both must be set first.
    _mesh->RecalculateNormals();
    if (filter) filter->sharedMesh = _mesh;
    if (collider) collider->SetMesh(_vertices, _indices);
}
