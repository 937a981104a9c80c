#pragma once
// The world's records of bodies, colliders and joints. Included only by the physics module's own sources.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/JointTypes.h"

namespace engine {

class Joint;
class JointConstraint;
class Rigidbody;
class Transform;
struct BodyRecord;
struct ColliderRecord;

/// One collision object in the Bullet world: a body's btRigidBody, a static collider, or a
/// trigger collider (which always gets an object of its own so that it can skip contact response).
struct ObjectRecord {
    enum class Kind : unsigned char { Body, Static, Trigger };
    Kind kind = Kind::Static;
    btCollisionObject* object = nullptr;
    std::unique_ptr<btCollisionObject> owned;   ///< static and trigger objects
    std::vector<ColliderRecord*> colliders;     ///< by compound child index (one for single shapes)
    BodyRecord* body = nullptr;                 ///< the body it moves with; null for static ones
    uint32_t layerBits = 0;                     ///< union of the colliders' layer bits
    bool inWorld = false;
    bool ignores = false;                       ///< some collider has a pair set to ignore

    /// The collider a contact or ray reports with this child index.
    ColliderRecord* ColliderAt(int index) const {
        if (colliders.empty()) return nullptr;
        if (colliders.size() == 1 || index < 0 || size_t(index) >= colliders.size()) return colliders[0];
        return colliders[size_t(index)];
    }
};

/// A collider in the world: its shape and where it lives.
struct ColliderRecord {
    Collider* collider;
    Transform* transform = nullptr;         ///< the collider's, kept: every step reads it
    ObjectId id;
    uint64_t seq;                           ///< registration order: sorts contact pairs
    BodyRecord* body = nullptr;             ///< the body it belongs to, or null when static
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;      ///< storage behind a triangle mesh shape
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<ObjectRecord> own;      ///< static or trigger object
    ObjectRecord* object = nullptr;         ///< the object the shape is part of
    Collider::ShapeParams built;
    Vector3 builtScale;
    bool builtTrigger = false;
    bool builtForBody = false;
    int layer = 0;
    uint32_t version = ~0u;
    btTransform localInBody = btTransform::getIdentity();  ///< relative to the body's centre-of-mass frame
    float volume = 0;
    bool needsAttach = true;
    bool shapeDirty = true;
    int ignoreCount = 0;

    Collider::ShapeParams Params() const { return collider->shapeParams(); }
};

/// A joint in the world.
struct JointRecord {
    Joint* joint;
    ObjectId id;
    uint64_t seq;
    std::unique_ptr<JointConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool inWorld = false;
    bool limp = false;          ///< its connected body is gone: no constraint until reconfigured
    ObjectId connectedId;       ///< the connected body it was built for
    // what the frames were built from, to notice edits
    Vector3 anchor, axis, secondary, connectedAnchor;
    bool autoConfigure = true;
    bool enableCollision = false;
    btTransform frameA = btTransform::getIdentity();  ///< in A's (unscaled) transform frame
    btTransform frameB = btTransform::getIdentity();  ///< in B's transform frame, or world
    bool broken = false;
    float breakValue = 0;
    /// PhysicsWorld::Impl::shapesGeneration when the constraint's frames were last placed: they move
    /// with the bodies' centres of mass, which only a shape rebuild changes.
    uint64_t framesPlaced = 0;
    /// The joint's limits as this step's hand-over read them (nothing edits them during a step).
    float breakForce = kUnlimitedForce, breakTorque = kUnlimitedForce;
};

/// A Rigidbody in the world.
struct BodyRecord {
    Rigidbody* rb;
    Transform* transform = nullptr;         ///< the body's, kept: every step reads it
    ObjectId id;
    uint64_t seq;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    ObjectRecord object;
    std::vector<ColliderRecord*> colliders;                 ///< attached, in registration order
    std::vector<JointRecord*> joints;                       ///< joints linking this body
    Vector3 com;               ///< centre of mass in the transform's rotated, unscaled frame
    Vector3 inertiaPerKg{1.0f / 6, 1.0f / 6, 1.0f / 6};
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1, sleepThreshold = -1, dt = -1;
        uint32_t constraints = ~0u;
        int useGravity = -1, kinematic = -1, ccd = -1, sleeping = -1;
        float maxAngularVelocity = 7;   ///< the step's cap on the angular speed
    } applied;
    uint32_t version = ~0u;
    int depth = 0;
    const Transform* root = nullptr;  ///< the root of its object tree, kept up to date with depth
    bool shapesDirty = true;
    /// Some collider has an object of its own (a trigger) that follows the body; known again after
    /// each rebuild, which is where such objects are made.
    bool hasOwnObjects = true;
    bool inWorld = false;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    btTransform lastWritten = btTransform::getIdentity();
    btVector3 preSolveVelocity{0, 0, 0};

    /// As the last hand-over applied it (the step's own passes read this, not the component).
    bool kinematic() const { return applied.kinematic == 1; }
};

} // namespace engine
