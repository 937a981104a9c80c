#pragma once
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;
struct CollisionMesh;
struct ColliderRecord;

/// A collision shape on a GameObject. It belongs to the nearest Rigidbody on its object or above
/// it (several colliders of one body form one compound shape); with no body it is static.
/// Disabling the component takes it out of the world.
class Collider : public Component {
public:
    /// Overlaps are reported (OnTriggerEnter/Stay/Exit) instead of being resolved.
    bool isTrigger = false;
    /// This collider's own surface, used while `sharedMaterial` is null.
    PhysicMaterial material;
    /// A shared read-only surface; wins over `material` when set.
    std::shared_ptr<const PhysicMaterial> sharedMaterial;

    ~Collider() override;

    /// The surface in effect.
    const PhysicMaterial& surface() const { return sharedMaterial ? *sharedMaterial : material; }
    /// The body this collider belongs to, or null when static.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounding box of the shape as the world last built it (empty before that).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Everything the shape is built from; the world rebuilds the shape when it changes.
    struct ShapeParams {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        Vector3 center;
        Vector3 size;        ///< box
        float radius = 0;    ///< sphere, capsule
        float height = 0;    ///< capsule
        int direction = 1;   ///< capsule axis: 0 x, 1 y, 2 z
        const CollisionMesh* mesh = nullptr;
        bool convex = false;
        bool operator==(const ShapeParams&) const = default;
    };
    virtual ShapeParams shapeParams() const = 0;

private:
    friend struct ColliderRecord;
    friend struct PhysicsWorld::Impl;
    ColliderRecord* _record = nullptr;
};

} // namespace engine
