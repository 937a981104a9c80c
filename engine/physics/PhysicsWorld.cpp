#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }

size_t PhysicsWorld::bodyCount() const { return _impl->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return _impl->colliders.size(); }
size_t PhysicsWorld::jointCount() const { return _impl->joints.size(); }

} // namespace engine
