/*
 * Builds triangle geometry in preallocated arrays and uploads it to one dynamic mesh. Vertex()
 * writes transformed points after the vertices already in use, EndShape() turns them into indices
 * and then claims them, and Draw() hands the result to the mesh. Matrix, colour and shape mode are
 * current state that affects only later calls. Capacity must be set first, since it starts at 0
 * and every vertex would be dropped.
 */
#include "softbody/ShapeMesh.h"

#include <algorithm>

#include "engine/render/Mesh.h"

using engine::Matrix4x4;

ShapeMesh::ShapeMesh() : mesh(std::make_shared<engine::Mesh>()) {
    mesh->name = "ShapeMesh";
    mesh->MarkDynamic();
}

void ShapeMesh::Initialize() { SetCapacity(20000); }

void ShapeMesh::SetCapacity(int triangleCapacity) {
    // Vertices and indices share this limit: 20000 triangles give 60000 slots in each array.
    _capacity = 3 * std::max(triangleCapacity, 1);
    vertices.assign(size_t(_capacity), {});
    _colors.assign(size_t(_capacity), engine::Color::white);
    _uvs.assign(size_t(_capacity), {});
    indices.assign(size_t(_capacity), 0);
    vertexCount = indexCount = _fillVertexCount = 0;
    _matrixStack.clear();
}

void ShapeMesh::Clear() {
    mesh->Clear();
    vertexCount = indexCount = _fillVertexCount = 0;
    _matrix = _matrixDefault;
    _matrixStack.clear();
    _fillColor = engine::Color::white;
    startIndex = endIndex = 0;
}

void ShapeMesh::Draw() {
    endIndex = indexCount;
    int count = std::min(vertexCount, _capacity);
    mesh->Clear();
    mesh->SetVertices(std::span(vertices.data(), size_t(count)));
    mesh->SetColors(std::span<const engine::Color>(_colors.data(), size_t(count)));
    mesh->SetUVs(std::span(_uvs.data(), size_t(count)));
    // Indices are absolute positions in the vertex array, so all vertices are uploaded even when
    // startIndex skips some triangles.
    mesh->SetTriangles(std::span<const int>(indices.data() + startIndex, size_t(endIndex - startIndex)));
}

void ShapeMesh::BeginShape(ShapeMode shapeMode) {
    _shapeMode = shapeMode;
    _fillVertexCount = 0;
}

void ShapeMesh::Vertex(float x, float y, float z) { Vertex(x, y, z, defaultUvX, defaultUvY); }

void ShapeMesh::Vertex(float x, float y, float z, float uvX, float uvY) {
    int slot = vertexCount + _fillVertexCount;
    _fillVertexCount += 1;
    if (slot < 0 || slot >= _capacity) return;  // counted, so the shape fails its capacity check
    vertices[size_t(slot)] = _matrix.MultiplyPoint3x4({x, y, z});
    _colors[size_t(slot)] = _fillColor;
    _uvs[size_t(slot)] = {uvX, uvY};
}

bool ShapeMesh::EndShape() {
    // Must run before vertexCount advances, because the indices are computed from the shape's
    // first vertex. With capacity 6, 4 vertices used and a fan of 4, no triangles are added and
    // vertexCount is clamped to 6.
    EndShapeFill();
    vertexCount = std::min(vertexCount + _fillVertexCount, _capacity);
    _fillVertexCount = 0;
    return true;
}

bool ShapeMesh::EndShapeFill() {
    const int c = _capacity, v = vertexCount, i = indexCount, n = _fillVertexCount;
    if (c < v + n) return false;
    switch (_shapeMode) {
    case TRIANGLES:
        if (c < i + n) return false;
        for (int k = 0; k + 2 < n; k += 3) AddTriangleIndices(k, k + 1, k + 2);
        return true;
    case TRIANGLE_FAN:
        // A fan of n vertices has n - 2 triangles, so n = 5 needs 3 * 5 - 6 = 9 indices.
        if (n < 3 || c < i + 3 * n - 6) return false;
        for (int k = 2; k < n; ++k) AddTriangleIndices(0, k - 1, k);
        return true;
    case TRIANGLE_STRIP:
        if (n < 3 || c < i + 3 * n) return false;
        // Odd triangles are listed backwards to keep the winding the same along the strip: 4
        // vertices give (0, 1, 2) and (3, 2, 1).
        for (int k = 2; k < n; ++k)
            if (k % 2 == 0) AddTriangleIndices(k - 2, k - 1, k);
            else AddTriangleIndices(k, k - 1, k - 2);
        return true;
    case QUADS:
        if (n < 4 || c < i + 3 * n - 6) return false;
        for (int k = 0; k + 3 < n; k += 4) AddQuadIndices(k, k + 1, k + 2, k + 3);
        return true;
    case QUAD_STRIP:
        if (n < 4 || c < i + 3 * n - 6) return false;
        // Each step joins two neighbouring vertex pairs. With n = 6, k takes 0 and 2, giving 4
        // triangles and 12 indices.
        for (int k = 0; k == 0 || k < n - 2; k += 2) {
            AddTriangleIndices(k + 2, k + 3, k + 1);
            AddTriangleIndices(k + 1, k, k + 2);
        }
        return true;
    }
    return false;
}

void ShapeMesh::AddTriangleIndices(int i0, int i1, int i2) {
    // A triangle is added whole or not at all, so indexCount stays a multiple of 3.
    if (indexCount + 3 > _capacity) return;
    indices[size_t(indexCount)] = vertexCount + i0;
    indices[size_t(indexCount + 1)] = vertexCount + i1;
    indices[size_t(indexCount + 2)] = vertexCount + i2;
    indexCount += 3;
}

void ShapeMesh::AddQuadIndices(int i0, int i1, int i2, int i3) {
    AddTriangleIndices(i0, i1, i2);
    AddTriangleIndices(i2, i3, i0);
}

bool ShapeMesh::IsOverflowCapacity(int addVertexCount, int addIndexCount) const {
    // Filling the arrays exactly to capacity does not count as overflow.
    return vertexCount + addVertexCount > _capacity || indexCount + addIndexCount > _capacity;
}

// Takes 0 to 255, so 51 becomes 0.2; the overload for engine::Color stores its value unscaled.
void ShapeMesh::Color(float gray) { _fillColor = engine::Color(gray / 255, gray / 255, gray / 255, 1); }

void ShapeMesh::Color(float r, float g, float b, float a) { _fillColor = engine::Color(r / 255, g / 255, b / 255, a / 255); }

void ShapeMesh::Color(const engine::Color& color) { _fillColor = color; }

void ShapeMesh::ResetMatrix() { _matrix = _matrixDefault; }

// Replaces the current matrix, unlike Translate, Scale and Rotate, which multiply onto it.
void ShapeMesh::ApplyMatrix(const Matrix4x4& matrix) { _matrix = matrix; }

void ShapeMesh::PushMatrix() { _matrixStack.push_back(_matrix); }

void ShapeMesh::PopMatrix() {
    if (_matrixStack.empty()) return;
    _matrix = _matrixStack.back();
    _matrixStack.pop_back();
}

// Multiplied on the right, so the latest call acts on the vertex first: Translate by 1 and then
// Scale by 2 takes x = 3 to 3 * 2 + 1 = 7.
void ShapeMesh::Translate(float x, float y, float z) { PostMultiply(Matrix4x4::Translate({x, y, z})); }

void ShapeMesh::Scale(float scaleX, float scaleY, float scaleZ) { PostMultiply(Matrix4x4::Scale({scaleX, scaleY, scaleZ})); }

void ShapeMesh::Rotate(const engine::Quaternion& rotation) { PostMultiply(Matrix4x4::Rotate(rotation)); }

void ShapeMesh::RotateEuler(float rotateX, float rotateY, float rotateZ) {
    Rotate(engine::Quaternion::Euler(rotateX, rotateY, rotateZ));
}
