// Component types of the explosives: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/explosives/BombExplosion.h"
#include "gimmicks/explosives/Explosion.h"
#include "gimmicks/explosives/ExplosiveProps.h"
#include "gimmicks/explosives/LevelEventButton.h"
#include "gimmicks/explosives/OilBarrel.h"
#include "gimmicks/explosives/SetExplotion.h"

// Makes the explosives' component types known to the engine's registry. A new type in this family
// needs its line here in addition to the REFLECT_COMPONENT block in its own source, which lists
// the fields and methods a template can reach by name.
void RegisterGimmicksExplosivesModule() {
    REGISTER_COMPONENT(Explosion);
    REGISTER_COMPONENT(OilBarrel);
    REGISTER_COMPONENT(LevelEventButton);
    REGISTER_COMPONENT(SetExplotion);
    REGISTER_COMPONENT(BombExplosion);
    REGISTER_COMPONENT(DemonCore);
    REGISTER_COMPONENT(ObjectsSetter);
    REGISTER_COMPONENT(ExplodeOnCollide);
    REGISTER_COMPONENT(SetBreaksController);
}
