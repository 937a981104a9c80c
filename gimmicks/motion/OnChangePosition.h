#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class MeshCollider;
class PolygonCollider2D;
class Rigidbody;
struct ExtrudedMesh;
}  // namespace engine

/// A hole that moves along x in a ground and lets whatever stands over it fall through. The
/// ground's 2D plane is the world x-z plane: in each physics step in which the hole has moved, its
/// outline is cut out of the ground's 2D shape and the ground's 3D collider is rebuilt from that
/// shape (with the render mesh of a MeshFilter beside the collider, so what is seen matches).
class OnChangePosition : public engine::Component {
public:
    engine::Ref<engine::PolygonCollider2D> hole2DCollider;    ///< its first path is the hole's outline
    engine::Ref<engine::PolygonCollider2D> ground2DCollider;  ///< path 0 is the ground's outline; path 1 becomes the hole
    engine::Ref<engine::MeshCollider> generatedMeshCollider;  ///< the ground as the 3D world sees it
    engine::Ref<engine::Rigidbody> rigidbody;                 ///< the hole's body, stopped at the ends of its range
    float initialScale = 0.5f;  ///< the hole outline's scale per unit of the hole's local scale
    float min = 0;              ///< lowest world x the hole may take
    float max = 0;              ///< highest world x the hole may take
    /// The ground's current solid shape (built at run time, replaced at every cut).
    std::shared_ptr<const engine::ExtrudedMesh> generatedMesh;

    void Start() override;
    void FixedUpdate() override;

private:
    void KeepInRange();
    void CutHole();
    void RebuildCollider();
    /// Logs `problem`, then leaves the ground whole and stops following the hole.
    void GoOnWithoutHole(const std::string& problem);

    bool _cut = false;
    engine::Vector3 _cutPosition;
    engine::Vector3 _cutScale;
    std::vector<engine::Vector2> _outline;  // reused by every cut
};
