#pragma once
// The Bullet side of PhysicsWorld. Included only by the physics module's own sources.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/JointTree.h"
#include "engine/physics/bullet/ParallelCollision.h"
#include "engine/physics/bullet/Records.h"
#include "engine/physics/bullet/SolverGroups.h"
#include "engine/physics/bullet/WorkerPool.h"

namespace engine {

class ConstantForce;
class PhysicsStepHook;
class Scene;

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
    void convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) override;
    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
    void convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    PhysicsWorld::Impl& _impl;
    JointTree _tree;
    std::vector<JointTree::JointRows> _jointRows;
};

/// The dynamics world with a per-body angular speed cap applied before positions are integrated,
/// and bounding boxes and islands worked out on the world's workers.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld::Impl& impl, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), _impl(impl) {}

protected:
    void saveKinematicState(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& info) override;

public:
    void applyGravity() override;
    void updateAabbs() override;

private:
    struct Bounds {
        btVector3 min, max;
        bool update;
    };
    PhysicsWorld::Impl& _impl;
    SolverGroups _groups;
    std::vector<Bounds> _bounds;  ///< per collision object, this step's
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
    /// The touching pairs of manifolds [first, end), appended with their points.
    static void Collect(PhysicsWorld::Impl& impl, int first, int end, std::vector<Pair>& pairs, std::vector<ContactPoint>& points);

    static constexpr int kChunk = 64;  ///< manifolds per task
    struct Chunk {
        std::vector<Pair> pairs;
        std::vector<ContactPoint> points;
    };
    std::vector<Chunk> _chunks;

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
    ParallelDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    OverlapFilter filter;
    JointSolver solver;
    DynamicsWorld world;

    std::vector<std::unique_ptr<BodyRecord>> bodies;        ///< registration order
    std::vector<BodyRecord*> writeOrder;                    ///< by hierarchy, parents before children
    bool writeOrderDirty = true;
    std::vector<int> writeGroupStarts;                      ///< where each hierarchy starts in writeOrder
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    struct ConstantForceEntry {
        ConstantForce* force;
        ObjectId id;
        Ref<Rigidbody> body;  ///< the Rigidbody it pushes, once found
    };
    std::vector<ConstantForceEntry> constantForces;
    /// IgnoreCollision pairs: for each collider (by id), the colliders it ignores.
    std::unordered_map<uint64_t, std::vector<uint64_t>> ignorePartners;
    ContactTracker contacts;
    uint64_t nextSeq = 1;
    bool structureDirty = true;
    /// Counts body shape rebuilds (which move centres of mass); starts above any joint's framesPlaced.
    uint64_t shapesGeneration = 1;
    uint32_t seenLayerMatrixVersion = 0;
    Vector3 appliedGravity{0, 0, 0};
    bool gravityApplied = false;
    bool stepping = false;
    /// While continuous-collision sweeps run: a body sweeps against static colliders and kinematic
    /// bodies (floors, walls, movers), which never give way, and not against other dynamic bodies.
    bool sweeping = false;
    float lastStep = 0.02f;
    /// Threads that solve islands (the stepping thread among them) and a solver for each beyond the first.
    std::unique_ptr<WorkerPool> workers;
    std::vector<std::unique_ptr<JointSolver>> workerSolvers;
    std::vector<const SolverGroups::Group*> parallelGroups;
    std::vector<JointRecord*> liveJoints;      ///< this step's joints with a constraint
    std::vector<unsigned char> jointChanged;   ///< per live joint: its settings changed
    std::vector<JointRecord*> solvedJoints, projectedJoints;
    std::vector<float> jointBreakValue;        ///< per solved joint: what broke it, or -1
    std::vector<std::pair<int, int>> projectionOrder;  ///< (island, index into projectedJoints)
    std::vector<int> islandStarts;
    /// Solvers stepped with the rigid bodies, in registration order.
    std::vector<PhysicsStepHook*> stepHooks;
    std::vector<std::pair<Joint*, ObjectId>> brokenJoints;  ///< this step's, with breakValues
    std::vector<float> breakValues;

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
    void ApplyConstantForces();
    void Sync(float dt);
    /// One body's part of the hand-over: settings, shapes, placement, scripted moves.
    void SyncBody(BodyRecord& b, float dt);
    /// Whether SyncBody would do nothing for this body (nothing about it changed since the last step).
    static bool BodyQuiet(const BodyRecord& b, float dt);
    std::vector<unsigned char> bodyNeedsSync;  ///< by index in `bodies`, filled on the threads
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
    /// Whether ApplySettings would change nothing: every field it applies is as last applied.
    /// Reads only the body's own records, so the threads may ask it side by side.
    static bool SettingsCurrent(const BodyRecord& b, float dt);
    /// The continuous-collision sweep of a body, sized from its shape (again after a rebuild).
    void ApplyCollisionDetection(BodyRecord& b);
    void TeleportFromTransform(BodyRecord& b);
    void PlaceTriggers(BodyRecord& b);
    void AddToWorld(ObjectRecord& o);
    void RemoveFromWorld(ObjectRecord& o);
    void RecheckPairs(ObjectRecord& o);
    void RecheckAllPairs();
    void BuildJoint(JointRecord& j);
    void DropConstraint(JointRecord& j);
    /// Hands every joint's fields to its constraint, rebuilding those whose frames were edited.
    void UpdateJoints(float dt);
    /// Drops or builds the joint's constraint after edits; whether it has one now.
    bool UpdateJointStructure(JointRecord& j);
    /// Copies the joint's settings and frames to its constraint; whether the settings changed.
    bool UpdateJointSettings(JointRecord& j, float dt);
    void ProjectJoint(JointRecord& j);
    void WriteBack();
    /// Breaks the joints whose force or torque passed their limits and projects the others; the
    /// broken ones are listed with the value that broke them, for OnJointBreak after write-back.
    void BreakAndProjectJoints();
    /// The solved force or torque that breaks this joint, or -1 when it holds.
    float BreakValue(const JointRecord& j) const;
    /// Drops a broken joint's constraint and lists it for OnJointBreak.
    void BreakJoint(JointRecord& j, float value);
    void ProjectJoints();
    void SendJointBreaks();
    void SortWriteOrder();
    /// Writes the poses of writeOrder[first, end) to their transforms and notes the versions seen.
    void WriteBodies(int first, int end);
    /// Caps a body's spin at its maximum angular velocity (before its pose is integrated).
    static void ClampAngularVelocity(BodyRecord& b);
    /// Solves this step's groups, over the workers when Physics::solverThreads asks for more than one.
    void SolveGroups(SolverGroups& groups, const btContactSolverInfo& info);
    JointSolver& SolverOf(int worker) { return worker == 0 ? solver : *workerSolvers[size_t(worker) - 1]; }
    /// The workers for this step's Physics::solverThreads, or null for one thread.
    WorkerPool* Workers();
    /// task(i) for i in [0, count), in chunks over the workers; only for tasks whose items share nothing.
    template <class Task>
    void ForEachParallel(int count, Task&& task) {
        WorkerPool* pool = count >= 2 * kParallelChunk ? Workers() : nullptr;
        if (!pool) {
            for (int i = 0; i < count; ++i) task(i);
            return;
        }
        pool->Run((count + kParallelChunk - 1) / kParallelChunk, [&](int chunk, int) {
            const int end = std::min(count, (chunk + 1) * kParallelChunk);
            for (int i = chunk * kParallelChunk; i < end; ++i) task(i);
        });
    }
    static constexpr int kParallelChunk = 64;
    static int DepthOf(const Transform& t);
    /// The centre-of-mass frame of a body's Transform placement.
    btTransform BodyFrame(const BodyRecord& b) const;
    static ObjectRecord* RecordOf(const btCollisionObject* object) {
        return static_cast<ObjectRecord*>(object->getUserPointer());
    }
};

} // namespace engine
