#pragma once
// The continuous sweep of a fast body. Included only by the physics module's own sources.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine {

/// Moves `body` on by its velocities over `timeStep` as Bullet's integration does, sweeping a body
/// that moves farther than its motion threshold. Where the sweep meets a surface the body stops
/// across it only: it slides on along it and keeps turning. Bullet's own sweep holds the whole
/// move back: a limb pressed on a post by its joints (an arm hooked over it while a finger drags
/// the hand on) was held where it was step after step, with a growing speed into the post, while
/// the limbs jointed to it went on, until the joints tore the ragdoll apart putting it back.
void IntegrateSwept(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar timeStep);

} // namespace engine
