#pragma once
// Included only by the physics module's own sources.
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// Bullet's collision dispatcher with the narrowphase shared over the solver threads.
///
/// Bullet's dispatcher, its manifold list and its pools are not safe to use from several threads
/// (Debian builds it without thread support). So the pairs are walked on the stepping thread in
/// Bullet's order, which makes every pair's algorithm and manifold there, and runs at once each pair
/// that may still make or drop one (compounds, meshes). What is left are pairs of two convex shapes
/// whose manifold exists: their collision writes only their own manifold, so they run on any thread,
/// in any order, to the same contacts.
class ParallelDispatcher final : public btCollisionDispatcher {
public:
    ParallelDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl) : btCollisionDispatcher(config), _impl(impl) {}

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* dispatcher) override;

private:
    friend class PairTriage;
    /// Whether the pair's collision touches nothing but its own manifold.
    bool RunsAlone(btBroadphasePair& pair);

    PhysicsWorld::Impl& _impl;
    std::vector<btBroadphasePair*> _shared;
    btManifoldArray _manifolds;
};

} // namespace engine
