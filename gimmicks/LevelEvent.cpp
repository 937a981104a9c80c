/*
 * Registers LevelEvent with the type registry, listing no fields for it.
 */
#include "gimmicks/LevelEvent.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelEvent) {}
