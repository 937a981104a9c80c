// Component types of the 2D soft bodies: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "softbody/SoftBody2D.h"
#include "softbody/SoftBody2DMesh.h"
#include "softbody/SoftBody2DMeshToShape.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DRenderer.h"
#include "softbody/SoftBody2DRotateShape.h"
#include "softbody/SoftBody2DShape.h"

// Puts the soft-body component types into the type registry when called, not at load time. A new
// component type in this module needs both its header and its own line here.
void RegisterSoftbodyModule() {
    REGISTER_COMPONENT(SoftBody2D);
    REGISTER_COMPONENT(SoftBody2DMesh);
    REGISTER_COMPONENT(SoftBody2DMeshToShape);
    REGISTER_COMPONENT(SoftBody2DPhysics);
    REGISTER_COMPONENT(SoftBody2DRenderer);
    REGISTER_COMPONENT(SoftBody2DRotateShape);
    REGISTER_COMPONENT(SoftBody2DShape);
}
