// Component types of the gimmick framework and the deadly-touch events: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ButtonFunctionBase.h"
#include "gimmicks/framework/ButtonTrigger.h"
#include "gimmicks/framework/ClockPopoController.h"
#include "gimmicks/framework/ColliderSetter.h"
#include "gimmicks/framework/EffectLevelEvent.h"
#include "gimmicks/framework/HitEvent.h"
#include "gimmicks/framework/IgnoreCollider.h"
#include "gimmicks/framework/LevelEvent.h"
#include "gimmicks/framework/LevelEventBathroom.h"
#include "gimmicks/framework/LevelEventNagura.h"
#include "gimmicks/framework/LevelEventSocket.h"
#include "gimmicks/framework/RigidbodyEvent.h"
#include "gimmicks/framework/TouchDeath.h"

// Registration is an explicit call, so nothing in this list takes effect until the function runs.
// A new type needs both its header above and a line here. The bases that the concrete events build
// on are listed as types in their own right. Entries are alphabetical, not ordered from base to
// derived.
void RegisterGimmicksFrameworkModule() {
    REGISTER_COMPONENT(ButtonFunctionBase);
    REGISTER_COMPONENT(ButtonTrigger);
    REGISTER_COMPONENT(ClockPopoController);
    REGISTER_COMPONENT(ColliderSetter);
    REGISTER_COMPONENT(EffectLevelEvent);
    REGISTER_COMPONENT(HitEvent);
    REGISTER_COMPONENT(IgnoreCollider);
    REGISTER_COMPONENT(LevelEvent);
    REGISTER_COMPONENT(LevelEventBathroom);
    REGISTER_COMPONENT(LevelEventNagura);
    REGISTER_COMPONENT(LevelEventSocket);
    REGISTER_COMPONENT(RigidbodyEvent);
    REGISTER_COMPONENT(TouchDeath);
}
