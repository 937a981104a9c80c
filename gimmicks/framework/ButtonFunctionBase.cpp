/*
 * Gives the abstract base of button functions a reflection entry without fields.
 */
#include "gimmicks/framework/ButtonFunctionBase.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(ButtonFunctionBase) {}
