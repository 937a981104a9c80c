// Bullet's per-body passes of a step, shared over the solver threads: each touches one body only.
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Every object, not only the moving ones: a body may have been made kinematic after it was added.
    _impl.ForEachParallel(m_collisionObjects.size(), [&](int i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
    });
}

void DynamicsWorld::applyGravity() {
    _impl.ForEachParallel(m_nonStaticRigidBodies.size(), [&](int i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive()) body->applyGravity();
    });
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
    _impl.ForEachParallel(m_nonStaticRigidBodies.size(), [&](int i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body) return;
        body->updateDeactivation(timeStep);
        if (!body->wantsSleeping()) {
            if (body->getActivationState() != DISABLE_DEACTIVATION) body->setActivationState(ACTIVE_TAG);
        } else if (body->isStaticOrKinematicObject()) {
            body->setActivationState(ISLAND_SLEEPING);
        } else {
            if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
            if (body->getActivationState() == ISLAND_SLEEPING) {
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    });
}

} // namespace engine
