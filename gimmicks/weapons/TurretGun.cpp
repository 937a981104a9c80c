/*
 * Runs a laser-triggered turret. StartLevel hooks the laser's trigger; the first jointed body to
 * enter becomes the target and starts the warning beeps, which hand over to an endless fire loop.
 * Aiming is separate: each physics step turns the gun toward Target, whether or not bullets are
 * flying yet.
 */
#include "gimmicks/weapons/TurretGun.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vcam/ImpulseSource.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/RigidbodyEvent.h"

REFLECT_COMPONENT(TurretGun) {
    type.Field("RazerRb", &TurretGun::RazerRb)
        .Field("_bulletPrefab", &TurretGun::_bulletPrefab)
        .Field("_gun", &TurretGun::_gun)
        .Field("_fireInterval", &TurretGun::_fireInterval)
        .Field("_firePoint", &TurretGun::_firePoint)
        .Field("Target", &TurretGun::Target)
        .Field("bulletSpeed", &TurretGun::bulletSpeed)
        .Field("_muzzleFlash", &TurretGun::_muzzleFlash);
}
REFLECT_COMPONENT(LevelEventTurretGun) { type.Base<LevelEvent>().Field("_turretGun", &LevelEventTurretGun::_turretGun); }

void TurretGun::Awake() {
    _impulseSource = GetComponent<engine::ImpulseSource>();
    _audioSource = GetComponent<engine::AudioSource>();
}

void TurretGun::FixedUpdate() {
    if (!Target || !_gun) return;
    engine::Vector3 toTarget = Target->position() - _gun->position();
    // With gun and target at the same point there is no direction to look along, so the last
    // rotation stays.
    if (toTarget.sqrMagnitude() > 1e-10f) _gun->SetRotation(engine::Quaternion::LookRotation(toTarget, engine::Vector3::up));
}

void TurretGun::Beep() {
    if (_audioSource) _audioSource->Play();
    GimmickUtil::PlaySe("shot_turret_beep");
}

// Beeps at 0 and 0.1 s, then starts CoFire at 0.2 s; its own 0.3 s delay puts the first bullet at
// about 0.5 s.
engine::Routine TurretGun::CoBeginFire() {
    Beep();
    co_yield engine::WaitForSeconds{0.1f};
    Beep();
    co_yield engine::WaitForSeconds{0.1f};
    StartCoroutine(CoFire());
}

engine::Routine TurretGun::CoFire() {
    co_yield engine::WaitForSeconds{0.3f};
    // Checked once, before the loop; a missing reference ends firing after the beeps.
    if (!_bulletPrefab || !_firePoint) {
        GimmickUtil::LogMissing(*this, "TurretGun", !_bulletPrefab ? "_bulletPrefab" : "_firePoint");
        co_return;
    }
    for (;;) {
        if (engine::GameObject* copy = engine::Instantiate(*_bulletPrefab, &transform().root())) {
            copy->transform().SetPositionAndRotation(_firePoint->position(), engine::Quaternion::identity);
            copy->SetActive(true);
            // With the default 0.17 s interval and 3 s of life, about 18 bullets exist at a time.
            engine::Object::Destroy(copy, 3);
            // A fire point whose forward is (0, 0, 1) sends the bullet toward negative z.
            if (auto* body = copy->GetComponent<engine::Rigidbody>())
                body->AddForce(-_firePoint->forward() * bulletSpeed, engine::Rigidbody::ForceMode::Impulse);
        }
        if (_impulseSource) _impulseSource->GenerateImpulse();
        if (_muzzleFlash) _muzzleFlash->Play();
        GimmickUtil::PlaySe("shot_turret");
        co_yield engine::WaitForSeconds{_fireInterval};
    }
}

void LevelEventTurretGun::StartLevel() {
    if (!_turretGun || !_turretGun->RazerRb) {
        GimmickUtil::LogMissing(*this, "LevelEventTurretGun", !_turretGun ? "_turretGun" : "_turretGun.RazerRb");
        return;
    }
    // The handler lives on the laser's object, which may outlast this one, so it holds a Ref and
    // tests it at each call.
    engine::Ref<LevelEventTurretGun> self(this);
    _turretGun->RazerRb->gameObject().AddComponent<RigidbodyEvent>()->onTriggerEnter = [self](engine::Collider& other) {
        if (self) self->OnLaserEntered(other);
    };
}

void LevelEventTurretGun::OnLaserEntered(engine::Collider& other) {
    // A ragdoll has many jointed parts; the flag lets only the first start a fire loop, and it is
    // not reset here.
    if (_isShooting || !_turretGun || !other.gameObject().GetComponent<engine::ConfigurableJoint>()) return;
    _isShooting = true;
    // Set before the routine starts, so the gun already turns during the beeps.
    _turretGun->Target = &other.transform();
    StartCoroutine(_turretGun->CoBeginFire());
}
