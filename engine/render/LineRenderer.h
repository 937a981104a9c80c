#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

/// A polyline drawn as a flat strip of the given width that turns to face the camera. Colour
/// and width run from the start values to the end values along the line's length. Draws with
/// the unlit vertex-colour material unless given another; casts no shadow by default.
class LineRenderer final : public Renderer {
public:
    enum class Alignment {
        View,        ///< the strip faces the camera
        TransformZ,  ///< the strip lies across the object's +z axis
    };

    /// The points, in world space or (with useWorldSpace false) in the object's local space.
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;      ///< world units
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    Color startColor = Color::white;
    Color endColor = Color::white;
    Alignment alignment = Alignment::View;

    LineRenderer();

    int positionCount() const { return int(positions.size()); }
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> points);

    Bounds ComputeWorldBounds() const override;
    void CollectDraws(RenderQueue& queue, const CameraView& view) override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<Vector3> _world, _vertices;
    std::vector<Color> _colors;
    std::vector<Vector2> _uvs;
    std::vector<int> _indices;
};

} // namespace engine
