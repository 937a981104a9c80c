#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Mesh;
}

/// Immediate-mode geometry: between Clear() and Draw() the caller emits vertices grouped into
/// shapes under a current matrix and fill colour; Draw() uploads the frame into one dynamic mesh.
/// Arrays are allocated once by SetCapacity; a shape that would overflow them gets no triangles,
/// and vertices past the capacity are dropped, never written outside the arrays.
class ShapeMesh {
public:
    enum ShapeMode { TRIANGLES = 0, TRIANGLE_FAN = 1, TRIANGLE_STRIP = 2, QUADS = 3, QUAD_STRIP = 4 };

    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertices;
    std::vector<int> indices;
    int vertexCount = 0;
    int indexCount = 0;
    float defaultUvX = 0.5f, defaultUvY = 0.5f;
    int startIndex = 0, endIndex = 0;

    ShapeMesh();
    /// A triangle capacity of 20000.
    void Initialize();
    /// Room for 3 × triangleCapacity vertices and indices (at least 1 triangle).
    void SetCapacity(int triangleCapacity);
    void Clear();
    void Draw();

    void BeginShape(ShapeMode shapeMode);
    void Vertex(float x, float y, float z);
    void Vertex(float x, float y, float z, float uvX, float uvY);
    /// EndShapeFill, then the shape's vertices count as used. Always true.
    bool EndShape();
    /// The shape's triangles; false (nothing added) when they do not fit or the mode is unknown.
    bool EndShapeFill();
    void AddTriangleIndices(int i0, int i1, int i2);
    void AddQuadIndices(int i0, int i1, int i2, int i3);
    bool IsOverflowCapacity(int addVertexCount, int addIndexCount) const;

    void Color(float gray);
    void Color(float r, float g, float b, float a = 255);
    void Color(const engine::Color& color);

    void ResetMatrix();
    void ApplyMatrix(const engine::Matrix4x4& matrix);
    void PushMatrix();
    /// Restores the last pushed matrix (nothing happens on an empty stack).
    void PopMatrix();
    void Translate(float x, float y, float z = 0);
    void TranslateX(float x) { Translate(x, 0, 0); }
    void TranslateY(float y) { Translate(0, y, 0); }
    void TranslateZ(float z) { Translate(0, 0, z); }
    void Scale(float scale) { Scale(scale, scale, scale); }
    void Scale(float scaleX, float scaleY, float scaleZ);
    void ScaleX(float scale) { Scale(scale, 1, 1); }
    void ScaleY(float scale) { Scale(1, scale, 1); }
    void ScaleZ(float scale) { Scale(1, 1, scale); }
    void Rotate(const engine::Quaternion& rotation);
    void RotateEuler(float rotateX, float rotateY, float rotateZ);
    void RotateEulerX(float rotateX) { RotateEuler(rotateX, 0, 0); }
    void RotateEulerY(float rotateY) { RotateEuler(0, rotateY, 0); }
    void RotateEulerZ(float rotateZ) { RotateEuler(0, 0, rotateZ); }

    int capacity() const { return _capacity; }
    const engine::Matrix4x4& matrix() const { return _matrix; }
    const std::vector<engine::Color>& colors() const { return _colors; }
    const std::vector<engine::Vector2>& uvs() const { return _uvs; }

private:
    void PostMultiply(const engine::Matrix4x4& m) { _matrix = _matrix * m; }

    engine::Matrix4x4 _matrix = engine::Matrix4x4::identity;
    engine::Matrix4x4 _matrixDefault = engine::Matrix4x4::identity;
    std::vector<engine::Matrix4x4> _matrixStack;
    std::vector<engine::Color> _colors;
    std::vector<engine::Vector2> _uvs;
    ShapeMode _shapeMode = TRIANGLES;
    int _fillVertexCount = 0;
    engine::Color _fillColor = engine::Color::white;
    int _capacity = 0;
};
