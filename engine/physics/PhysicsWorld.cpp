/*
 * Forwards the scene service's calls to the Bullet-backed Impl, which holds the bodies, colliders,
 * joints and step hooks.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }

void PhysicsWorld::AddStepHook(PhysicsStepHook& hook) {
    // A hook already in the list is not added again, so it runs once per step and keeps its place.
    // The list stores plain pointers.
    if (std::find(_impl->stepHooks.begin(), _impl->stepHooks.end(), &hook) == _impl->stepHooks.end())
        _impl->stepHooks.push_back(&hook);
}

void PhysicsWorld::RemoveStepHook(PhysicsStepHook& hook) { std::erase(_impl->stepHooks, &hook); }

size_t PhysicsWorld::bodyCount() const { return _impl->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return _impl->colliders.size(); }
size_t PhysicsWorld::jointCount() const { return _impl->joints.size(); }

} // namespace engine
