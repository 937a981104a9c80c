/*
 * Gives the level-driven base an empty field list, as it holds only hooks.
 */
#include "gimmicks/framework/LevelEvent.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelEvent) {}
