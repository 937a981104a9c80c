// Component types of the tweened movers: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/movers/DirectMovers.h"
#include "gimmicks/movers/SimpleMove.h"
#include "gimmicks/movers/SimplePathFollowTween.h"
#include "gimmicks/movers/SimpleRotate.h"
#include "gimmicks/movers/SimpleRotation.h"
#include "gimmicks/movers/SimpleShake.h"
#include "gimmicks/movers/TapMachines.h"
#include "gimmicks/movers/TweenBase.h"
#include "gimmicks/movers/TweensHandler.h"

// Registers the mover components when called; a type added to this module needs its header
// included above and its own line here.
void RegisterGimmicksMoversModule() {
    // The shared base is listed as well: SimpleMove, SimpleRotate and SimplePathFollowTween name
    // it as their base in their reflection blocks.
    REGISTER_COMPONENT(TweenBase);
    REGISTER_COMPONENT(SimpleMove);
    REGISTER_COMPONENT(SimpleRotate);
    REGISTER_COMPONENT(SimpleShake);
    REGISTER_COMPONENT(SimplePathFollowTween);
    REGISTER_COMPONENT(TweensHandler);
    REGISTER_COMPONENT(SimpleRotation);
    REGISTER_COMPONENT(AutoRotation);
    // Listed by its global name; the alias Utilities::AutoRotation is a different type from
    // AutoRotation above.
    REGISTER_COMPONENT(UtilitiesAutoRotation);
    REGISTER_COMPONENT(SimpleYRotation);
    REGISTER_COMPONENT(MoveOposeWithTarget);
    REGISTER_COMPONENT(CarShaking);
    REGISTER_COMPONENT(LoopPanel);
    REGISTER_COMPONENT(CraneSwing);
    REGISTER_COMPONENT(TapMachine);
    REGISTER_COMPONENT(BrickDropper);
    REGISTER_COMPONENT(BrickTruck);
    REGISTER_COMPONENT(CraneMover);
}
