#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {
class Mesh;
}

/// A height-field terrain of land and flat water, built from gradient noise when the component
/// starts and given to the object's MeshFilter and MeshCollider (either may be absent).
class PerlinNoiseMesh : public engine::Component {
public:
    struct HeightInfo {
        float height = 0;
        engine::Color vertCol;
    };
    /// A grid of HeightInfo, W × H, indexed [i + W·j].
    struct HeightGrid {
        int width = 0, height = 0;
        std::vector<HeightInfo> cells;
        HeightInfo& at(int i, int j) { return cells[size_t(i + width * j)]; }
        const HeightInfo& at(int i, int j) const { return cells[size_t(i + width * j)]; }
    };

    float m_threshold = 0.5f;  ///< 0 … 1: noise values below it become land
    float m_scale = 0.1f;      ///< 0.05 … 0.3: noise coordinates per grid step
    int sz = 100;              ///< grid points per side
    float heightScale = 5;     ///< land height where the noise is 0

    void Start() override;
    /// The grid of heights and colours for the current settings (threshold and scale clamped to their ranges).
    HeightGrid BuildHeights() const;
    /// A mesh over the grid: a unit square centred on the origin, or one unit per grid step when
    /// `_isUnitPerGrid`. Null (logged) for a grid below 2 × 2.
    static std::shared_ptr<engine::Mesh> CreateHeightMesh(const HeightGrid& _heightArr, bool _isUnitPerGrid);
    /// Builds and installs the mesh (what Start does).
    void Build();
};
