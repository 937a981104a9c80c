#pragma once
// The Bullet side of PhysicsWorld. Included only by the physics module's own sources.
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/JointTree.h"

namespace engine {

class ConstantForce;
class Joint;
class JointConstraint;
class Rigidbody;
class Scene;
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
};

/// A Rigidbody in the world.
struct BodyRecord {
    Rigidbody* rb;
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
    } applied;
    uint32_t version = ~0u;
    int depth = 0;
    bool shapesDirty = true;
    bool inWorld = false;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    btTransform lastWritten = btTransform::getIdentity();
    btVector3 preSolveVelocity{0, 0, 0};

    bool kinematic() const;
};

/// Accepts a broadphase pair only when it can produce a contact or trigger event.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorld::Impl& impl) : _impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    PhysicsWorld::Impl& _impl;
};

/// The sequential-impulse solver with warm-started joint rows, per-step contact materials and the
/// pre-solve velocities that collision callbacks report.
class JointSolver final : public btSequentialImpulseConstraintSolver {
public:
    explicit JointSolver(PhysicsWorld::Impl& impl) : _impl(impl) {}

protected:
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;

private:
    PhysicsWorld::Impl& _impl;
    JointTree _tree;
    std::vector<JointTree::JointRows> _jointRows;
};

/// The dynamics world with a per-body angular speed cap applied before positions are integrated.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld::Impl& impl, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), _impl(impl) {}

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    PhysicsWorld::Impl& _impl;
};

/// Contact and trigger pairs of the last two steps, and the callbacks between them.
class ContactTracker {
public:
    /// Reads the dispatcher's manifolds after a step.
    void Gather(PhysicsWorld::Impl& impl);
    /// Sends Enter/Stay/Exit callbacks for collisions, then for triggers.
    void Dispatch();
    void Clear();

private:
    struct Pair {
        uint64_t seqA = 0, seqB = 0;  // seqA < seqB
        bool trigger = false;
        Collider* a = nullptr;
        Collider* b = nullptr;
        ObjectId idA, idB;
        uint32_t firstPoint = 0, pointCount = 0;
        Vector3 impulseOnA;
        Vector3 velocityA, velocityB;
    };
    static bool Less(const Pair& x, const Pair& y) {
        if (x.seqA != y.seqA) return x.seqA < y.seqA;
        if (x.seqB != y.seqB) return x.seqB < y.seqB;
        return x.trigger < y.trigger;
    }
    void Send(const Pair& pair, const std::vector<ContactPoint>& points, int phase);

    std::vector<Pair> _current, _previous;
    std::vector<ContactPoint> _points, _previousPoints;
    std::vector<ContactPoint> _flipped;
    std::vector<std::pair<Component*, ObjectId>> _receivers;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& scene);
    ~Impl();

    Scene& scene;
    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    OverlapFilter filter;
    JointSolver solver;
    DynamicsWorld world;

    std::vector<std::unique_ptr<BodyRecord>> bodies;        ///< registration order
    std::vector<BodyRecord*> writeOrder;                    ///< parents before children
    bool writeOrderDirty = true;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<std::pair<ConstantForce*, ObjectId>> constantForces;
    /// IgnoreCollision pairs: for each collider (by id), the colliders it ignores.
    std::unordered_map<uint64_t, std::vector<uint64_t>> ignorePartners;
    ContactTracker contacts;
    uint64_t nextSeq = 1;
    bool structureDirty = true;
    uint32_t seenLayerMatrixVersion = 0;
    Vector3 appliedGravity{0, 0, 0};
    bool gravityApplied = false;
    bool stepping = false;
    float lastStep = 0.02f;

    // ---- registration (from the components) ----
    BodyRecord* AddBody(Rigidbody& rb);
    void RemoveBody(BodyRecord* record);
    ColliderRecord* AddCollider(Collider& collider);
    void RemoveCollider(ColliderRecord* record);
    JointRecord* AddJoint(Joint& joint);
    void RemoveJoint(JointRecord* record);
    void AddConstantForce(ConstantForce& cf);
    void RemoveConstantForce(ConstantForce& cf);
    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(ObjectId a, ObjectId b) const;
    /// Drops the ignored pairs of a collider that is going away.
    void ForgetIgnores(ObjectId collider);

    // ---- step ----
    /// Hands what game code changed to Bullet: structure, shapes, transforms, settings. Queries
    /// call it too, so that they see objects made since the last step.
    void Sync(float dt);
    void Step(float dt);
    /// Whether these two colliders may touch (layers and ignored pairs).
    bool PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const;

    // ---- helpers ----
    void AttachCollider(ColliderRecord& c);
    void DetachCollider(ColliderRecord& c);
    bool BuildShape(ColliderRecord& c, Vector3 scale, bool forBody);
    void RebuildStatic(ColliderRecord& c);
    void PlaceStatic(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    void ApplySettings(BodyRecord& b, float dt);
    void TeleportFromTransform(BodyRecord& b);
    void PlaceTriggers(BodyRecord& b);
    void AddToWorld(ObjectRecord& o);
    void RemoveFromWorld(ObjectRecord& o);
    void RecheckPairs(ObjectRecord& o);
    void RecheckAllPairs();
    void BuildJoint(JointRecord& j);
    void DropConstraint(JointRecord& j);
    void UpdateJoint(JointRecord& j, float dt);
    void ProjectJoint(JointRecord& j);
    void WriteBack();
    void SortWriteOrder();
    void ClampAngularVelocities();
    /// The centre-of-mass frame of a body's Transform placement.
    btTransform BodyFrame(const BodyRecord& b) const;
    static ObjectRecord* RecordOf(const btCollisionObject* object) {
        return static_cast<ObjectRecord*>(object->getUserPointer());
    }
};

} // namespace engine
