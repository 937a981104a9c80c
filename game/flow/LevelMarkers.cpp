/*
 * Registers the marker components for reflection; only LevelList exposes a field.
 */
#include "game/flow/LevelMarkers.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelList) { type.Field("levels", &LevelList::levels); }
REFLECT_COMPONENT(LevelItem) {}
REFLECT_COMPONENT(LevelGenerator) {}
