/*
 * Registers three marker components by name; none has fields to read.
 */
#include "game/player/CharacterMarkers.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(HeadController) {}
REFLECT_COMPONENT(Unit) {}
REFLECT_COMPONENT(Enemy) {}
