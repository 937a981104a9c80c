#include "engine/physics/bullet/ContinuousSweep.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

namespace {

/// The closest surface ahead of a swept body, as Bullet's own sweep finds it: not the body itself,
/// only what it would collide with and respond to, and only surfaces it moves into.
class SweepAhead final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepAhead(btCollisionObject& me, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs, btDispatcher& dispatcher)
        : ClosestConvexResultCallback(from, to), _me(me), _pairs(pairs), _dispatcher(dispatcher) {}

    btScalar allowedPenetration = 0;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == &_me || !result.m_hitCollisionObject->hasContactResponse()) return 1;
        // Motion away from the surface, or a graze within the allowed penetration, is no hit.
        if (result.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == &_me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (_pairs.getOverlapFilterCallback() && !_pairs.needsBroadphaseCollision(proxy, _me.getBroadphaseHandle())) return false;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return _dispatcher.needsCollision(&_me, other) && _dispatcher.needsResponse(&_me, other);
    }

private:
    btCollisionObject& _me;
    btOverlappingPairCache& _pairs;
    btDispatcher& _dispatcher;
};

} // namespace

void IntegrateSwept(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar timeStep) {
    body.setHitFraction(1);
    if (!body.isActive() || body.isStaticOrKinematicObject()) return;
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    const btScalar motion2 = (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
    const btScalar threshold2 = body.getCcdSquareMotionThreshold();
    if (!world.getDispatchInfo().m_useContinuous || threshold2 == 0 || motion2 <= threshold2 || !body.getCollisionShape()->isConvex()) {
        body.proceedToTransform(predicted);
        return;
    }
    SweepAhead ahead(body, body.getWorldTransform().getOrigin(), predicted.getOrigin(),
                     *world.getBroadphase()->getOverlappingPairCache(), *world.getDispatcher());
    ahead.allowedPenetration = world.getDispatchInfo().m_allowedCcdPenetration;
    ahead.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
    ahead.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    btTransform to = predicted;
    to.setBasis(body.getWorldTransform().getBasis());
    world.convexSweepTest(&sphere, body.getWorldTransform(), to, ahead);
    if (!ahead.hasHit() || ahead.m_closestHitFraction >= 1) {
        body.proceedToTransform(predicted);
        return;
    }
    // Stopped where it meets the surface, but only across it: along the surface it slides on and it
    // keeps turning, so that a limb pressed on a post does not fall behind the limbs it is jointed
    // to. Its speed is left to the contact of the next step, as Bullet leaves it.
    const btVector3& normal = ahead.m_hitNormalWorld;
    const btScalar intoSurface = (1 - ahead.m_closestHitFraction) * (predicted.getOrigin() - body.getWorldTransform().getOrigin()).dot(normal);
    predicted.setOrigin(predicted.getOrigin() - normal * intoSurface);
    body.setHitFraction(0);  // as Bullet marks a body its sweep stopped
    body.proceedToTransform(predicted);
}

} // namespace engine
