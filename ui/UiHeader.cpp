#include "ui/UiHeader.h"

#include "ui/UiLevelNumber.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiHeader) {}
REFLECT_COMPONENT(UiLevelNumber) {}
