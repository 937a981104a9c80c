#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {
class Mesh;
}

/// Turns the positions of its direct children into a tube: the polyline through them is resampled
/// evenly, smoothed with a quadratic B-spline and resampled again, and a cross-section is swept
/// along it with mitred joints and flat end caps. The mesh goes to the object's MeshFilter and,
/// when present, its MeshCollider. The mesh is built in the object's local space.
class LineGenerator : public engine::Component {
public:
    /// Cross-section polygon in the tube's frame (x right, y up, z along the tube).
    std::vector<engine::Vector3> _tubeVertices{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    /// Triangles (index triples into the cross-section) that close the ends.
    std::vector<int> _gapIndices{0, 1, 2, 2, 3, 0};
    bool _splitVertex = true;  ///< every side of the cross-section gets its own two vertices (hard edges)
    bool _gap = true;          ///< build the end caps
    bool _useResample = true;
    float _resampleDistance = 1;
    bool _useSpline = true;
    int _splineDiv = 20;       ///< spline samples per control point
    bool _useResampleSpline = true;
    float _resampleSplineDistance = 1;
    bool _update = false;      ///< rebuild every frame (else the mesh is built when the component starts)

    /// Builds the mesh from the children; clears it when there are fewer than two.
    void Generate();
    /// The three stages over the children's positions; null with fewer than two children.
    const std::vector<engine::Vector3>* GetPoints();
    /// The ring of cross-section vertices (each side's two ends when `_splitVertex`, else closed by
    /// repeating the first point).
    std::vector<engine::Vector3> GetTubeVertices() const;
    std::vector<int> GetGapIndices() const;
    void AddTubeIndices(int vertexStart, int vertexEnd, int tubeVertexCount);
    void AddTriangleIndices(int a, int b, int c);
    /// Triangles (a, b, c) and (c, d, a).
    void AddQuadIndices(int a, int b, int c, int d);
    /// The mesh last built (null before the first build).
    std::shared_ptr<const engine::Mesh> mesh() const { return _mesh; }

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<engine::Vector3> _vertices;
    std::vector<int> _indices;
    std::vector<engine::Vector3> _calculatedTubeVertices;
    std::vector<engine::Vector3> _rawPoints, _resamplePoints, _splinePoints, _resampleSplinePoints;
};
