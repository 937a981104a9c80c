/*
 * Turns a shaken bottle into a rocket. Update counts shakes by distance moved, and the second one
 * calls StartSpraying, which shows the effect and schedules Spray at a fixed interval. Nothing
 * here clears `isSpraying`, so the change happens once. Collisions go through the break test
 * shared with the magnet props.
 */
#include "gimmicks/hazards/SodaBottle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/Magnet.h"

REFLECT_COMPONENT(SodaBottle) {
    type.Field("nozzle", &SodaBottle::nozzle)
        .Field("sprayEffect", &SodaBottle::sprayEffect)
        .Field("shakeThreshold", &SodaBottle::shakeThreshold)
        .Field("pushForce", &SodaBottle::pushForce)
        .Field("ragdollKillForce", &SodaBottle::ragdollKillForce)
        .Method("Spray", &SodaBottle::Spray);
}

void SodaBottle::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!rb) GimmickUtil::LogMissing(*this, "SodaBottle", "rb (a Rigidbody on the bottle)");
    if (!nozzle) GimmickUtil::LogMissing(*this, "SodaBottle", "nozzle");
    if (sprayEffect) sprayEffect->SetActive(false);
}

void SodaBottle::Update() {
    const engine::Vector3 position = transform().position();
    // Distance is measured from where the last shake ended, not per frame, so slow carrying counts
    // too. With a threshold of 2, moving from x = 5 to x = 7.5 is one shake.
    if (engine::Vector3::Distance(position, lastShakePosition) > shakeThreshold) {
        ++shakeCount;
        lastShakePosition = position;
    }
    if (shakeCount > 1 && !isSpraying) StartSpraying();
}

void SodaBottle::StartSpraying() {
    // Set first so that Update cannot schedule a second series of puffs.
    isSpraying = true;
    if (sprayEffect) {
        sprayEffect->SetActive(true);
        GimmickUtil::PlayEffect(sprayEffect->GetComponent<engine::ParticleSystem>());
    }
    GimmickUtil::PlaySe("hazard_fizz");
    InvokeRepeating("Spray", 0, kSprayInterval);
}

void SodaBottle::Spray() {
    // Without a nozzle there is no way to tell where the spray goes: the bottle only fizzes.
    if (!rb || !nozzle) return;
    // Pushing at the nozzle rather than at the centre of mass also spins the bottle when the two
    // are out of line. At the default 10 N·s every 0.02 s, the push averages 500 N.
    rb->AddForceAtPosition(-nozzle->forward() * pushForce, nozzle->position(), engine::Rigidbody::ForceMode::Impulse);
}

void SodaBottle::OnCollisionEnter(const engine::Collision& collision) {
    BreakPartOnHardHit(collision, ragdollKillForce);
}
