#include "ui/LevelUiLevelNumber.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelUiLevelNumber) {}

void LevelUiLevelNumber::StartLevel() {}
