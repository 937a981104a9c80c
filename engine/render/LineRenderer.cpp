/*
 * Turns a list of points into a flat strip of triangles. CollectDraws rebuilds the strip in world
 * space on each call that draws, since its sideways direction can depend on the camera, and
 * refills one mesh kept between calls. The point setters only edit the list, so a change shows at
 * the next CollectDraws.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

REFLECT_COMPONENT(LineRenderer) {
    type.Base<Renderer>();
    type.Field("positions", &LineRenderer::positions);
    type.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    type.Field("loop", &LineRenderer::loop);
    type.Field("startWidth", &LineRenderer::startWidth);
    type.Field("endWidth", &LineRenderer::endWidth);
    type.Field("widthMultiplier", &LineRenderer::widthMultiplier);
    type.Field("startColor", &LineRenderer::startColor);
    type.Field("endColor", &LineRenderer::endColor);
    type.Field("alignment", &LineRenderer::alignment);
}

LineRenderer::LineRenderer() {
    shadowCastingMode = ShadowCasting::Off;
    receiveShadows = false;
    SetSharedMaterial(Material::GetDefault(Material::Default::VertexColor));
}

void LineRenderer::SetPositionCount(int count) { positions.resize(size_t(std::max(count, 0))); }

// An index outside the list is ignored and never grows it, so call SetPositionCount first.
void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && size_t(index) < positions.size() ? positions[size_t(index)] : Vector3::zero;
}

void LineRenderer::SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }

Bounds LineRenderer::ComputeWorldBounds() const {
    if (positions.empty()) return Bounds(transform().position(), Vector3::zero);
    const Matrix4x4& m = transform().localToWorldMatrix();
    auto world = [&](const Vector3& p) { return useWorldSpace ? p : m.MultiplyPoint3x4(p); };
    Bounds b(world(positions[0]), Vector3::zero);
    for (const Vector3& p : positions) b.Encapsulate(world(p));
    // The sideways direction is only known per view, so the box is padded by the wider end's
    // width.
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

void LineRenderer::CollectDraws(RenderQueue& queue, const CameraView& view) {
    if (view.shadowPass && shadowCastingMode == ShadowCasting::Off) return;
    const size_t n = positions.size();
    if (n < 2) return;
    const Matrix4x4& m = transform().localToWorldMatrix();
    _world.resize(n);
    for (size_t i = 0; i < n; ++i) _world[i] = useWorldSpace ? positions[i] : m.MultiplyPoint3x4(positions[i]);
    // Repeats the first point so the closing segment is built like the others: 4 points give 5
    // entries, 10 vertices and 8 triangles.
    if (loop) _world.push_back(_world[0]);
    const size_t count = _world.size();

    float total = 0;
    for (size_t i = 1; i < count; ++i) total += Vector3::Distance(_world[i - 1], _world[i]);
    _vertices.resize(count * 2);
    _colors.resize(count * 2);
    _uvs.resize(count * 2);
    const Vector3 axis = transform().forward();
    float along = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) along += Vector3::Distance(_world[i - 1], _world[i]);
        // t is the share of the line's length, not of its points: points at x = 0, 1 and 4 get 0,
        // 0.25 and 1. When all points coincide the index is used instead; count is at least 2
        // here.
        const float t = total > 0 ? along / total : float(i) / float(count - 1);
        // The strip turns at each point along the mean of the two segment directions.
        Vector3 prev = _world[i > 0 ? i - 1 : i];
        Vector3 next = _world[i + 1 < count ? i + 1 : i];
        // Both ends of a loop are the same point; the same neighbours give them the same tangent
        // at the seam.
        if (loop && (i == 0 || i + 1 == count)) {
            prev = _world[count - 2];
            next = _world[1];
        }
        Vector3 tangent = (next - prev).normalized();
        Vector3 facing = alignment == Alignment::View ? (view.position - _world[i]).normalized() : axis;
        Vector3 side = Vector3::Cross(tangent, facing).normalized();
        // The cross product vanishes when the line runs straight towards the camera or the
        // neighbours coincide; the view's right then keeps the strip's width.
        if (side.sqrMagnitude() == 0) side = view.right;
        const float half = Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier * 0.5f;
        const Color c = Color::Lerp(startColor, endColor, t);
        _vertices[i * 2] = _world[i] - side * half;
        _vertices[i * 2 + 1] = _world[i] + side * half;
        _colors[i * 2] = _colors[i * 2 + 1] = c;
        _uvs[i * 2] = {t, 0};
        _uvs[i * 2 + 1] = {t, 1};
    }
    _indices.clear();
    for (size_t i = 0; i + 1 < count; ++i) {
        // Point i owns vertices a and b, the next point c and d; for i = 1 the triangles are 2, 3,
        // 5 and 2, 5, 4.
        int a = int(i * 2), b = a + 1, c = a + 2, d = a + 3;
        _indices.insert(_indices.end(), {a, b, d, a, d, c});
    }
    if (!_mesh) {
        _mesh = std::make_shared<Mesh>();
        _mesh->name = "Line";
        _mesh->MarkDynamic();
    }
    _mesh->Clear();
    // Vertices go in before the triangles, because SetTriangles checks indices against the
    // vertices already set.
    _mesh->SetVertices(_vertices);
    _mesh->SetColors(std::span<const Color>(_colors));
    _mesh->SetUVs(_uvs);
    _mesh->SetTriangles(_indices, 0, true);
    AddMeshDraws(queue, view, *_mesh, Matrix4x4::identity);
}

} // namespace engine
