// Component types of the sound-effect gimmicks: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/sound/ButtonSound.h"
#include "gimmicks/sound/SoundEffect.h"

void RegisterGimmicksSoundModule() {
    REGISTER_COMPONENT(ButtonSound);
    REGISTER_COMPONENT(SoundEffect);
}
