// Component types and resource loaders of the physics module: one REGISTER_COMPONENT line per type.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

// Registers PhysicMaterial's loader, then passes each physics component type to
// REGISTER_COMPONENT. The macro is given the type itself, so a new component needs both its header
// included above and a line of its own here. Collider, the base class of PolygonCollider2D, has
// its own line too. PhysicsWorld has none, because Rigidbody.cpp obtains it as a scene service and
// not as a component.
void RegisterPhysicsModule() {
    PhysicMaterial::RegisterLoader();
    REGISTER_COMPONENT(BoxCollider);
    REGISTER_COMPONENT(CapsuleCollider);
    REGISTER_COMPONENT(Collider);
    REGISTER_COMPONENT(ConfigurableJoint);
    REGISTER_COMPONENT(ConstantForce);
    REGISTER_COMPONENT(FixedJoint);
    REGISTER_COMPONENT(HingeJoint);
    REGISTER_COMPONENT(Joint);
    REGISTER_COMPONENT(MeshCollider);
    REGISTER_COMPONENT(PolygonCollider2D);
    REGISTER_COMPONENT(Rigidbody);
    REGISTER_COMPONENT(SphereCollider);
    REGISTER_COMPONENT(SpringJoint);
}

} // namespace engine
