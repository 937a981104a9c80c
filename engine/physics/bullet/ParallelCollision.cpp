// The collision stage of a step on the solver threads: bounding boxes and the narrowphase.
#include "engine/physics/bullet/ParallelCollision.h"

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
constexpr int kPairChunk = 32;
} // namespace

bool ParallelDispatcher::RunsAlone(const btBroadphasePair& pair, btManifoldArray& scratch) {
    // Every algorithm for two convex shapes (sphere, box, GJK) makes its manifold once, when it is
    // made or at its first collision, and keeps it until the pair goes; nothing else of theirs
    // reaches the dispatcher.
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!pair.m_algorithm || !a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
    scratch.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch);
    return scratch.size() == 1;
}

void ParallelDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                   btDispatcher* dispatcher) {
    // Bullet's own walk, in the pair cache's order, unless the pairs are many and plainly laid out.
    const int count = pairs->getNumOverlappingPairs();
    WorkerPool* pool = count >= 2 * kPairChunk ? _impl.Workers() : nullptr;
    if (!pool || !dynamic_cast<btHashedOverlappingPairCache*>(pairs) || getNearCallback() != defaultNearCallback ||
        info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || info.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
        return;
    }
    btBroadphasePair* all = pairs->getOverlappingPairArrayPtr();
    _left.assign(size_t(count), 0);
    _manifolds.resize(size_t(pool->threads()));
    pool->Run((count + kPairChunk - 1) / kPairChunk, [&](int chunk, int worker) {
        const int end = std::min(count, (chunk + 1) * kPairChunk);
        for (int i = chunk * kPairChunk; i < end; ++i) {
            btBroadphasePair& pair = all[i];
            if (!RunsAlone(pair, _manifolds[size_t(worker)])) {
                _left[size_t(i)] = 1;
                continue;
            }
            auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (!needsCollision(a, b)) continue;
            btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
            btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
            btManifoldResult result(&wrapA, &wrapB);
            pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
        }
    });
    for (int i = 0; i < count; ++i)
        if (_left[size_t(i)]) defaultNearCallback(all[i], *this, info);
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
