/*
 * Gathers the registration of the level event components in one function, so that a single call
 * covers them all.
 */
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/levelevents/LevelEventCarRoad.h"
#include "gimmicks/levelevents/LevelEventFan.h"
#include "gimmicks/levelevents/LevelEventHart.h"
#include "gimmicks/levelevents/LevelEventPachinko.h"
#include "gimmicks/levelevents/LevelEventParachute.h"
#include "gimmicks/levelevents/LevelEventShoppingCart.h"
#include "gimmicks/levelevents/LevelEventSlope.h"
#include "gimmicks/levelevents/LevelEventTornado.h"
#include "gimmicks/levelevents/LevelEventUniverse.h"
#include "gimmicks/levelevents/LevelEvent_EndureStorm.h"
#include "gimmicks/levelevents/LevelUiHart.h"
#include "gimmicks/levelevents/Umbrella.h"

// The REFLECT_COMPONENT blocks describe a class's fields and methods, while this list names the
// classes to register. A new component of this module needs a line here as well as its header
// above. Classes that derive straight from Component, such as Umbrella, are listed in the same
// way.
void RegisterGimmicksLevelEventsModule() {
    REGISTER_COMPONENT(LevelEventFan);
    REGISTER_COMPONENT(LevelEventTornado);
    REGISTER_COMPONENT(LevelEventSlope);
    REGISTER_COMPONENT(LevelEventShoppingCart);
    REGISTER_COMPONENT(LevelEventCarRoad);
    REGISTER_COMPONENT(LevelEventParachute);
    REGISTER_COMPONENT(LevelEvent_EndureStorm);
    REGISTER_COMPONENT(LevelEventUniverse);
    REGISTER_COMPONENT(LevelEventPachinko);
    REGISTER_COMPONENT(LevelEventHart);
    REGISTER_COMPONENT(LevelUiHart);
    REGISTER_COMPONENT(Umbrella);
}
