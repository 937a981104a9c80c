/*
 * Fires one pooled bullet per round of a coroutine that Start launches once its three required
 * references are set. Each round asks EnabledShooting whether to end, takes a bullet from the
 * pool, launches it, plays the effects and, after the wait, books the bullet's return. The stop
 * travels through isFlag, which a delayed call raises after the ragdoll's death.
 */
#include "gimmicks/weapons/MinigunShooter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/weapons/ObjectPool.h"

REFLECT_COMPONENT(MinigunShooter) {
    type.Field("ragdoll", &MinigunShooter::ragdoll)
        .Field("startPos", &MinigunShooter::startPos)
        .Field("bullet", &MinigunShooter::bullet)
        .Field("force", &MinigunShooter::force)
        .Field("minigun", &MinigunShooter::minigun)
        .Field("objectPool", &MinigunShooter::objectPool)
        .Field("_muzzleFlash", &MinigunShooter::_muzzleFlash);
}

void MinigunShooter::Start() {
    const char* missing = !startPos ? "startPos" : !bullet ? "bullet" : !objectPool ? "objectPool" : nullptr;
    if (missing) {
        GimmickUtil::LogMissing(*this, "MinigunShooter", missing);
        return;
    }
    StartCoroutine(CoShoot());
}

// True means stop, despite the name. The loop polls this once per round, so a death is noticed at
// the next shot and firing goes on until a later poll sees the flag.
bool MinigunShooter::EnabledShooting() {
    if (ragdoll && ragdoll->killed) {
        engine::Ref<MinigunShooter> self(this);
        engine::Tweens::DelayedCall(2, [self] {
            if (self) self->isFlag = true;
        }, true, &scene());
    }
    return isFlag;
}

engine::Routine MinigunShooter::CoShoot() {
    for (;;) {
        if (EnabledShooting()) co_return;
        if (!objectPool || !bullet || !startPos) co_return;
        engine::GameObject* shot = objectPool->GetGameObject(&bullet->gameObject(), startPos->position(), bullet->rotation());
        // The effects below run even when the pool returns null.
        if (shot)
            if (auto* body = shot->GetComponent<engine::Rigidbody>()) {
                // A reused bullet may still carry speed from its last flight, which the impulse
                // would add to.
                body->SetVelocity(engine::Vector3::zero);
                body->AddForce({0, 0, force}, engine::Rigidbody::ForceMode::Impulse);
            }
        if (minigun) engine::Tweens::ShakeRotation(*minigun, 1, {1.5f, 1.5f, 1.5f}, 50, 90, true);
        if (_muzzleFlash) _muzzleFlash->Play();
        GimmickUtil::PlaySe("shot_minigun");
        co_yield engine::WaitForSeconds{0.5f};
        engine::Ref<ObjectPool> pool = objectPool;
        engine::Ref<engine::GameObject> given(shot);
        // Booked after the 0.5 s wait, so a bullet goes back about 2.5 s after its shot.
        engine::Tweens::DelayedCall(2, [pool, given] {
            if (pool && given) pool->ReleaseGameObject(given);
        }, true, &scene());
    }
}
