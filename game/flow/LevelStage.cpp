/*
 * Shows the child picked by stageIndex, a reflected field.
 */
#include "game/flow/LevelStage.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelStage) { type.Field("stageIndex", &LevelStage::stageIndex); }

void LevelStage::Set() {
    const int count = transform().childCount();
    // An index outside the children matches none, hiding them all.
    for (int i = 0; i < count; ++i) transform().GetChild(i)->gameObject().SetActive(i == stageIndex);
}
