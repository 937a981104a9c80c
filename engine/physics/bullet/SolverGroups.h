#pragma once
// Included only by the physics module's own sources.
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {

/// The solver groups of one step: the awake islands (bodies that touch or are jointed, directly or
/// through others), with their contact manifolds and joints, gathered into groups the way Bullet's
/// world hands them to its solver one after another. No two groups share a moving body, so each
/// solves to the same result in any order and on any thread.
class SolverGroups final : public btSimulationIslandManager::IslandCallback {
public:
    struct Group {
        int firstBody = 0, bodyCount = 0;
        int firstManifold = 0, manifoldCount = 0;
        int firstConstraint = 0, constraintCount = 0;
        /// Some contact or joint reaches a kinematic body, which other groups may reach too.
        bool sharesKinematic = false;
    };

    /// Starts a step. `sorted` are the world's joints ordered by island; a group is closed once
    /// its joints and manifolds number more than `batchSize`.
    void Begin(btTypedConstraint** sorted, int count, int batchSize);
    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                       int islandId) override;
    /// Closes the last group.
    void End();

    const std::vector<Group>& groups() const { return _groups; }
    btCollisionObject** bodies(const Group& g) { return g.bodyCount ? &_bodies[size_t(g.firstBody)] : nullptr; }
    btPersistentManifold** manifolds(const Group& g) { return g.manifoldCount ? &_manifolds[size_t(g.firstManifold)] : nullptr; }
    btTypedConstraint** constraints(const Group& g) { return g.constraintCount ? &_constraints[size_t(g.firstConstraint)] : nullptr; }
    /// Bodies in this step's groups.
    int bodyTotal() const { return int(_bodies.size()); }

    /// The island a joint is solved with: its first body's, or the second's when the first is
    /// static or kinematic (the order Bullet sorts joints by).
    static int IslandOf(const btTypedConstraint& c) {
        const int a = c.getRigidBodyA().getIslandTag();
        return a >= 0 ? a : c.getRigidBodyB().getIslandTag();
    }

private:
    void Close();
    void Note(const btCollisionObject& object);

    btTypedConstraint** _sorted = nullptr;
    int _sortedCount = 0;
    int _batchSize = 0;
    std::vector<btCollisionObject*> _bodies;
    std::vector<btPersistentManifold*> _manifolds;
    std::vector<btTypedConstraint*> _constraints;
    std::vector<Group> _groups;
    Group _open;
};

} // namespace engine
