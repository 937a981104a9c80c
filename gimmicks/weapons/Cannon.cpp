/*
 * Launches bodies that enter the trigger. Each entry starts its own CoFire routine, which waits,
 * fires and then holds the cannon until it is ready; the routines share `_isFired`, so one shot at
 * a time is under way.
 */
#include "gimmicks/weapons/Cannon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vcam/ImpulseSource.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Cannon) {
    type.Field("_firePower", &Cannon::_firePower)
        .Field("_fireEffect", &Cannon::_fireEffect)
        .Field("_audioSource", &Cannon::_audioSource);
}

void Cannon::Awake() {
    if (engine::Transform* parent = transform().parent()) _parentCol = parent->gameObject().GetComponent<engine::Collider>();
    _impulseSource = GetComponent<engine::ImpulseSource>();
}

void Cannon::OnTriggerEnter(engine::Collider& other) { StartCoroutine(CoFire(engine::Ref<engine::Collider>(other))); }

engine::Routine Cannon::CoFire(engine::Ref<engine::Collider> entered) {
    co_yield engine::WaitForSeconds{1.5f};
    // Checked after the wait, since another routine may have fired or the collider may have gone
    // meanwhile. With entries at 0 s and 1 s, the first fires at 1.5 s; the second wakes at 2.5 s,
    // before the cannon is ready at 3 s, and ends without a shot.
    if (_isFired || !entered) co_return;
    auto* body = entered->gameObject().GetComponent<engine::Rigidbody>();
    if (!body) co_return;
    _isFired = true;
    if (_parentCol) _parentCol->SetEnabled(false);
    if (_fireEffect) _fireEffect->Play();
    if (_audioSource) _audioSource->Play();
    GimmickUtil::PlaySe("shot_cannon");
    // An impulse changes speed by power over mass: 10000 N·s gives a 50 kg body 200 m/s.
    body->AddForce(transform().up() * _firePower, engine::Rigidbody::ForceMode::Impulse);
    if (_impulseSource) _impulseSource->GenerateImpulse();
    engine::Log::Info("Fire!");
    co_yield engine::WaitForSeconds{1.5f};
    _isFired = false;
    if (_parentCol) _parentCol->SetEnabled(true);
}
