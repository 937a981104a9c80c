/*
 * Registers the hazard component types in one call. Each component is named here separately, even
 * when it shares a header with another, as AttractableObject does with Magnet; a new component in
 * this module needs its own line next to its REFLECT_COMPONENT block.
 */
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/hazards/Blackhole.h"
#include "gimmicks/hazards/Bonfire.h"
#include "gimmicks/hazards/Critter.h"
#include "gimmicks/hazards/HingeReleace.h"
#include "gimmicks/hazards/Iron.h"
#include "gimmicks/hazards/KnifeEvent.h"
#include "gimmicks/hazards/MagnifyingGlassFocus.h"
#include "gimmicks/hazards/Magnet.h"
#include "gimmicks/hazards/PortalTeleport.h"
#include "gimmicks/hazards/SodaBottle.h"

void RegisterGimmicksHazardsModule() {
    REGISTER_COMPONENT(AttractableObject);
    REGISTER_COMPONENT(Magnet);
    REGISTER_COMPONENT(SodaBottle);
    REGISTER_COMPONENT(KnifeEvent);
    REGISTER_COMPONENT(Bonfire);
    REGISTER_COMPONENT(MagnifyingGlassFocus);
    REGISTER_COMPONENT(iron);
    REGISTER_COMPONENT(PortalTeleport);
    REGISTER_COMPONENT(Blackhole);
    REGISTER_COMPONENT(HingeReleace);
    REGISTER_COMPONENT(Critter);
    REGISTER_COMPONENT(CritterGhost);
}
