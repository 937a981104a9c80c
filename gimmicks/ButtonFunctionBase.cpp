/*
 * Registers ButtonFunctionBase with the type registry, listing no fields for it.
 */
#include "gimmicks/ButtonFunctionBase.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(ButtonFunctionBase) {}
