/*
 * Registers the component with the type registry, without any fields.
 */
#include "game/flow/ResourceManager.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(ResourceManager) {}
