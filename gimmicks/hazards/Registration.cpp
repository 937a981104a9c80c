#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/hazards/Blackhole.h"
#include "gimmicks/hazards/Bonfire.h"
#include "gimmicks/hazards/HingeReleace.h"
#include "gimmicks/hazards/KnifeEvent.h"
#include "gimmicks/hazards/Magnet.h"
#include "gimmicks/hazards/PortalTeleport.h"

void RegisterGimmicksHazardsModule() {
    REGISTER_COMPONENT(AttractableObject);
    REGISTER_COMPONENT(Magnet);
    REGISTER_COMPONENT(KnifeEvent);
    REGISTER_COMPONENT(Bonfire);
    REGISTER_COMPONENT(PortalTeleport);
    REGISTER_COMPONENT(Blackhole);
    REGISTER_COMPONENT(HingeReleace);
}
