/*
 * Registers both header components with the reflection system; only UiHeader has a field to
 * expose.
 */
#include "ui/UiHeader.h"

#include "engine/canvas/Text.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/UiLevelNumber.h"

REFLECT_COMPONENT(UiHeader) { type.Field("text", &UiHeader::text); }
REFLECT_COMPONENT(UiLevelNumber) {}
