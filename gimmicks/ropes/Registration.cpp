// Component types of the rope and soft-body gimmicks: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/ropes/RopeSound.h"

void RegisterGimmicksRopesModule() {
    REGISTER_COMPONENT(RopeSound);
}
