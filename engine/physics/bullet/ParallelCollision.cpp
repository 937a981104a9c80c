// The collision stage of a step on the solver threads: bounding boxes and the narrowphase.
#include "engine/physics/bullet/ParallelCollision.h"

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
constexpr int kPairChunk = 32;
} // namespace

/// Walks the overlapping pairs as Bullet's own near callback does, keeping back the pairs that
/// may run on other threads.
class PairTriage final : public btOverlapCallback {
public:
    PairTriage(ParallelDispatcher& dispatcher, const btDispatcherInfo& info) : _dispatcher(dispatcher), _info(info) {}

    bool processOverlap(btBroadphasePair& pair) override {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!_dispatcher.needsCollision(a, b)) return false;
        btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
        if (!pair.m_algorithm) pair.m_algorithm = _dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!pair.m_algorithm) return false;
        if (_dispatcher.RunsAlone(pair)) {
            _dispatcher._shared.push_back(&pair);
            return false;
        }
        btManifoldResult result(&wrapA, &wrapB);
        pair.m_algorithm->processCollision(&wrapA, &wrapB, _info, &result);
        return false;  // keep the pair
    }

private:
    ParallelDispatcher& _dispatcher;
    const btDispatcherInfo& _info;
};

bool ParallelDispatcher::RunsAlone(btBroadphasePair& pair) {
    // Every algorithm for two convex shapes (sphere, box, GJK) makes its manifold once, when it is
    // made or at its first collision, and keeps it until the pair goes; nothing else of theirs
    // reaches the dispatcher.
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
    _manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(_manifolds);
    return _manifolds.size() == 1;
}

void ParallelDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                   btDispatcher* dispatcher) {
    WorkerPool* pool = pairs->getNumOverlappingPairs() >= 2 * kPairChunk ? _impl.Workers() : nullptr;
    if (!pool || getNearCallback() != defaultNearCallback || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        return;
    }
    _shared.clear();
    PairTriage triage(*this, info);
    pairs->processAllOverlappingPairs(&triage, dispatcher, info);
    const int count = int(_shared.size());
    pool->Run((count + kPairChunk - 1) / kPairChunk, [&](int chunk, int) {
        const int end = std::min(count, (chunk + 1) * kPairChunk);
        for (int i = chunk * kPairChunk; i < end; ++i) {
            btBroadphasePair& pair = *_shared[size_t(i)];
            auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
            btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
            btManifoldResult result(&wrapA, &wrapB);
            pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
        }
    });
}

void DynamicsWorld::updateAabbs() {
    // Bullet's updateSingleAabb for every object, its bounds worked out on the threads; the
    // broadphase takes them on this thread, in Bullet's order.
    const int count = m_collisionObjects.size();
    WorkerPool* pool = count >= 2 * PhysicsWorld::Impl::kParallelChunk ? _impl.Workers() : nullptr;
    if (!pool) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    _bounds.resize(size_t(count));
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const bool continuous = getDispatchInfo().m_useContinuous;
    _impl.ForEachParallel(count, [&](int i) {
        const btCollisionObject& object = *m_collisionObjects[i];
        Bounds& bounds = _bounds[size_t(i)];
        bounds.update = m_forceUpdateAllAabbs || object.isActive();
        if (!bounds.update) return;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), bounds.min, bounds.max);
        bounds.min -= margin;
        bounds.max += margin;
        if (continuous && object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject()) {
            btVector3 min2, max2;
            object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), min2, max2);
            min2 -= margin;
            max2 += margin;
            bounds.min.setMin(min2);
            bounds.max.setMax(max2);
        }
    });
    for (int i = 0; i < count; ++i) {
        const Bounds& bounds = _bounds[size_t(i)];
        if (!bounds.update) continue;
        btCollisionObject* object = m_collisionObjects[i];
        // As Bullet: a moving object this large has gone wrong and leaves the simulation.
        if (object->isStaticObject() || (bounds.max - bounds.min).length2() < btScalar(1e12))
            m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), bounds.min, bounds.max, m_dispatcher1);
        else
            object->setActivationState(DISABLE_SIMULATION);
    }
}

} // namespace engine
