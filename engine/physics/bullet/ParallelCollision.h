#pragma once
// Included only by the physics module's own sources.
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// Bullet's collision dispatcher with the narrowphase shared over the solver threads.
///
/// Bullet's dispatcher, its manifold list and its pools are not safe to use from several threads
/// (Debian builds it without thread support). Pairs of two convex shapes whose algorithm and
/// manifold exist write nothing but their own manifold: those run first, on any thread, in any
/// order, to the same contacts. Every other pair (new ones, compounds, meshes), which may make or
/// drop algorithms and manifolds, then runs on the stepping thread in Bullet's order.
class ParallelDispatcher final : public btCollisionDispatcher {
public:
    ParallelDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl) : btCollisionDispatcher(config), _impl(impl) {}

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* dispatcher) override;

private:
    /// Whether the pair's collision touches nothing but its own manifold.
    static bool RunsAlone(const btBroadphasePair& pair, btManifoldArray& scratch);

    PhysicsWorld::Impl& _impl;
    std::vector<unsigned char> _left;            ///< per pair: left for the stepping thread
    std::vector<btManifoldArray> _manifolds;     ///< scratch per worker
};

} // namespace engine
