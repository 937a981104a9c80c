#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SoftBody2DShape;
class SoftBody2DRenderer;

/// Advances 2D soft bodies with a fixed step and resolves point-inside-polygon collisions between
/// them. The broad phase sorts the bodies' bounding boxes along x and sweeps them, so only bodies
/// whose boxes overlap reach the point-against-edge work; the pairs are then handled in the same
/// order as a loop over every ordered pair would meet them.
class SoftBody2DPhysics : public engine::Component {
public:
    /// The fixed step of every integration, seconds.
    static constexpr float deltaTime = 0.005f;

    engine::Ref<SoftBody2DRenderer> renderer;
    std::vector<engine::Ref<SoftBody2DShape>> shapes;
    float gravity = -9.81f;  ///< acceleration along y

    /// One step of `deltaTime` for every active body (call Clear() before each step).
    void ManualUpdate();
    /// Clear() of every body.
    void Clear();
    /// Clear() then ManualUpdate(), `steps` times: the usual way to drive the module.
    void Step(int steps = 1);

    static bool HasAABBHit(const SoftBody2DShape& shapeA, const SoftBody2DShape& shapeB);
    /// Whether the segments (x1, y1)–(x2, y2) and (x3, y3)–(x4, y4) cross, ends included; parallel ones never do.
    static bool HasIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    /// Counts, for each point of A, the edges of B that a ray to the right crosses (odd: inside).
    static void SetHitCount(SoftBody2DShape& shapeA, const SoftBody2DShape& shapeB);
    /// For each inside point of A, the nearest edge of B with its foot point, distance and parameter.
    static void SetClosest(SoftBody2DShape& shapeA, SoftBody2DShape& shapeB);
    /// Pushes each inside point of A and its closest edge of B apart.
    static void ResolveCollision(SoftBody2DShape& shapeA, SoftBody2DShape& shapeB);
    /// Exchanges velocity between each inside point of A and its closest edge of B.
    static void ResolveVelocity(SoftBody2DShape& shapeA, SoftBody2DShape& shapeB);

    /// The ordered pairs (indices into the active bodies of the last step) whose boxes overlap.
    const std::vector<std::pair<int, int>>& lastPairs() const { return _pairs; }

private:
    void CollectActive();
    void FindPairs();

    std::vector<SoftBody2DShape*> _active;
    std::vector<int> _order;
    std::vector<std::pair<int, int>> _pairs;
};
