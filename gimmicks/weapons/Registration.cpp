// Component types of the weapons and projectiles: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/weapons/Cannon.h"
#include "gimmicks/weapons/MinigunShooter.h"
#include "gimmicks/weapons/ObjectPool.h"
#include "gimmicks/weapons/Projectiles.h"
#include "gimmicks/weapons/TurretGun.h"

// Works alongside the REFLECT_COMPONENT blocks, which describe fields and bases. A type without
// fields, such as ObjectPool or Bullet, still has its line here, and a new component in this
// folder needs both its block and a line.
void RegisterGimmicksWeaponsModule() {
    REGISTER_COMPONENT(Cannon);
    REGISTER_COMPONENT(TurretGun);
    REGISTER_COMPONENT(LevelEventTurretGun);
    REGISTER_COMPONENT(MinigunShooter);
    REGISTER_COMPONENT(ObjectPool);
    REGISTER_COMPONENT(Rocket);
    REGISTER_COMPONENT(LevelEventRocket);
    REGISTER_COMPONENT(MissileController);
    REGISTER_COMPONENT(BallLauncher);
    REGISTER_COMPONENT(Bullet);
    REGISTER_COMPONENT(GunBullet);
    REGISTER_COMPONENT(Gun);
}
