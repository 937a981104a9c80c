#pragma once
// Colliders as the particle solver sees them, and the particle-against-shape tests. Included only
// by the particle module's own sources.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
struct CollisionMesh;

/// One collider mirrored from the physics layer for this step.
struct ParticleColliderShape {
    enum class Kind { Sphere, Box, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 halfExtents;        ///< box, scaled
    float radius = 0;           ///< sphere and capsule, scaled
    float halfHeight = 0;       ///< capsule: half the distance between the end-cap centres
    int axis = 1;               ///< capsule axis
    const CollisionMesh* mesh = nullptr;
    Vector3 meshScale{1, 1, 1};
    Vector3 localMeshCenter;    ///< mesh: centre of its scaled local bounds (halfExtents holds their half size)
    float friction = 0.5f;
    int proxy = -1;             ///< the body it moves with, or -1 when static or kinematic-free
    /// Pose of the shape's centre relative to its proxy's centre-of-mass frame, or in world space.
    Vector3 localPosition;
    Quaternion localRotation;
    /// World pose this substep and the last one.
    Vector3 position, previousPosition;
    Quaternion rotation, previousRotation;
    bool axisAligned = false;   ///< rotation is the identity (most static boxes): no turning needed
};

/// Where a particle of radius `r` at world point `p` meets a shape: `depth` > 0 when it overlaps,
/// with the world normal pointing out of the shape.
struct ParticleContact {
    float depth = 0;
    Vector3 normal;
};

/// The contact of a particle with a shape at its current pose; false when apart.
bool CollideParticle(const ParticleColliderShape& shape, Vector3 p, float r, ParticleContact& contact);
/// Continuous test of a particle of radius `r` that moved from `from` to `to` while the shape
/// moved from its previous pose to its current one (boxes, spheres, capsules): when the path,
/// seen from the shape, enters it, `stop` is where it met the surface, at the shape's current
/// pose. False when the path misses, starts inside (the overlap test handles that) or moved less
/// than `r` relative to the shape (it cannot have passed through).
bool SweepParticle(const ParticleColliderShape& shape, Vector3 from, Vector3 to, float r, Vector3& stop);
/// Grows [min, max] by the shape's world box at its current pose.
void GrowByShapeBounds(const ParticleColliderShape& shape, Vector3& min, Vector3& max);

} // namespace engine
