/*
 * Gathers the motion gimmicks' component types into one function that registers them with the
 * reflection system.
 */
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/motion/BakeMeshAsset.h"
#include "gimmicks/motion/Balloon.h"
#include "gimmicks/motion/BumperBehavior.h"
#include "gimmicks/motion/Factory.h"
#include "gimmicks/motion/OnChangePosition.h"
#include "gimmicks/motion/SimpleMotions.h"

// A new component of this module needs its header included above and a line here; Needle through
// Bolling share SimpleMotions.h.
void RegisterGimmicksMotionModule() {
    REGISTER_COMPONENT(Balloon);
    REGISTER_COMPONENT(BumperBehavior);
    REGISTER_COMPONENT(Needle);
    REGISTER_COMPONENT(CockroachMovement);
    REGISTER_COMPONENT(Dokan);
    REGISTER_COMPONENT(Dokan_tele);
    REGISTER_COMPONENT(Tiger);
    REGISTER_COMPONENT(Bolling);
    REGISTER_COMPONENT(Factory);
    REGISTER_COMPONENT(OnChangePosition);
    REGISTER_COMPONENT(BakeMeshAsset);
}
