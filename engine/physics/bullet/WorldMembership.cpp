// Which collision objects are in the Bullet world, and which of their broadphase pairs may meet.
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

// The inWorld flag makes adding and removing harmless to repeat. Both must branch on the same
// kind, since Bullet keeps extra lists for rigid bodies.
void PhysicsWorld::Impl::AddToWorld(ObjectRecord& o) {
    if (o.inWorld) return;
    if (o.kind == ObjectRecord::Kind::Body) world.addRigidBody(static_cast<btRigidBody*>(o.object));
    else world.addCollisionObject(o.object);
    o.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(ObjectRecord& o) {
    if (!o.inWorld) return;
    if (o.kind == ObjectRecord::Kind::Body) world.removeRigidBody(static_cast<btRigidBody*>(o.object));
    else world.removeCollisionObject(o.object);
    o.inWorld = false;
}

void PhysicsWorld::Impl::RecheckPairs(ObjectRecord& o) {
    btBroadphaseProxy* proxy = o.object ? o.object->getBroadphaseHandle() : nullptr;
    if (!proxy || !o.inWorld) return;
    btOverlappingPairCache* cache = world.getPairCache();
    // Rejected pairs are collected first because removing one reorders the cache's pair array, and
    // a removal inside the loop could make it skip entries.
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> rejected;
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& p = pairs[i];
        if (p.m_pProxy0 != proxy && p.m_pProxy1 != proxy) continue;
        if (!filter.needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1)) rejected.emplace_back(p.m_pProxy0, p.m_pProxy1);
    }
    for (auto& [p0, p1] : rejected) cache->removeOverlappingPair(p0, p1, &dispatcher);

    // Pairs that became allowed are found again only when one side moves; add the overlapping ones now.
    struct Adder final : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            auto* p = const_cast<btBroadphaseProxy*>(other);
            // The box test also reports the object itself and partners it already has. New pairs
            // still pass through the overlap filter, which the cache consults before it adds one,
            // so disallowed pairs stay out.
            if (p != self && !cache->findPair(self, p)) cache->addOverlappingPair(self, p);
            return true;
        }
    } adder;
    adder.self = proxy;
    adder.cache = cache;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, adder);
}

// Colliders without an object of their own are skipped. A pair may be looked at from both of its
// sides; the second look finds it already settled and changes nothing.
void PhysicsWorld::Impl::RecheckAllPairs() {
    for (auto& b : bodies) RecheckPairs(b->object);
    for (auto& c : colliders)
        if (c->own) RecheckPairs(*c->own);
}

} // namespace engine
