/*
 * Registers both tuning fields of the component so that templates can set them by name.
 */
#include "game/player/BreakJointModifier.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(BreakJointModifier) {
    type.Field("breakForceScale", &BreakJointModifier::breakForceScale).Field("addForceScale", &BreakJointModifier::addForceScale);
}
