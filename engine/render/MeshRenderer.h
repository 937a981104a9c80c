#pragma once
#include "engine/render/Renderer.h"

namespace engine {

/// Draws the mesh of the MeshFilter on the same object with its materials.
class MeshRenderer final : public Renderer {
public:
    Bounds ComputeWorldBounds() const override;
    void CollectDraws(RenderQueue& queue, const CameraView& view) override;
};

/// The box around `local` after `matrix` (an affine transform), as an axis-aligned world box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& matrix);

} // namespace engine
