/*
 * Holds the moving hazards and their triggers. A rocket only pushes while its firing flag is set,
 * and LevelEventRocket flips that flag by watching the player's hand each frame. The missile
 * steers its transform directly, while the launch pad and the bullet act only on physics contacts.
 */
#include "gimmicks/weapons/Projectiles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerHand.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Rocket) {
    type.Field("forcePower", &Rocket::forcePower)
        .Field("_fireEffect", &Rocket::_fireEffect)
        .Method("Fire", &Rocket::Fire)
        .Method("Stop", &Rocket::Stop);
}
REFLECT_COMPONENT(LevelEventRocket) { type.Field("playerHand", &LevelEventRocket::playerHand).Field("rocket", &LevelEventRocket::rocket); }
REFLECT_COMPONENT(MissileController) {
    type.Field("target", &MissileController::target).Field("moveSpeed", &MissileController::moveSpeed).Field("_particle", &MissileController::_particle);
}
REFLECT_COMPONENT(BallLauncher) { type.Field("launchPower", &BallLauncher::launchPower); }
REFLECT_COMPONENT(Bullet) {}
REFLECT_COMPONENT(GunBullet) {}
REFLECT_COMPONENT(Gun) { type.Field("bulletPrefab", &Gun::bulletPrefab); }

void Rocket::Awake() { _rb = GetComponent<engine::Rigidbody>(); }

void Rocket::FixedUpdate() {
    // Runs each physics step, so the push follows the rocket's current heading as it turns.
    if (_isFiring && _rb) _rb->AddForce(transform().forward() * forcePower);
}

void Rocket::Fire() {
    // The sound plays only on the change from idle to firing; the effect is played on each call.
    if (!_isFiring) GimmickUtil::PlaySe("shot_rocket");
    _isFiring = true;
    GimmickUtil::PlayEffect(_fireEffect);
}

void Rocket::Stop() {
    _isFiring = false;
    if (_fireEffect) _fireEffect->gameObject().SetActive(false);
}

void LevelEventRocket::Start() {
    if (!playerHand || !rocket) {
        GimmickUtil::LogMissing(*this, "LevelEventRocket", !playerHand ? "playerHand" : "rocket");
        return;
    }
    StartCoroutine(CoWatch());
}

// Alternates between waiting for a grab and waiting for a release, so Fire and Stop each run once
// per hold.
engine::Routine LevelEventRocket::CoWatch() {
    for (;;) {
        while (playerHand && !playerHand->target) co_yield nullptr;
        // The wait also ends when the hand is gone, so both references are tested again before
        // use.
        if (!playerHand || !rocket) co_return;
        rocket->Fire();
        while (playerHand && playerHand->target) co_yield nullptr;
        if (!playerHand || !rocket) co_return;
        rocket->Stop();
    }
}

void MissileController::Update() {
    if (!target) return;
    engine::Vector3 offset = target->position() - transform().position();
    // Too close to the target for a usable direction: zero then means no step and, below, no turn.
    engine::Vector3 direction = offset.magnitude() > 0.00001f ? offset.normalized() : engine::Vector3::zero;
    // At speed 2 and a 0.02 s frame the step is 0.04 units.
    transform().SetPosition(transform().position() + direction * moveSpeed * engine::Time::deltaTime);
    if (direction.sqrMagnitude() > 0) transform().SetUp(direction);
}

void MissileController::OnCollisionEnter(const engine::Collision&) {
    // Only the effect goes; Update keeps steering the missile.
    if (_particle) _particle->gameObject().SetActive(false);
}

void BallLauncher::OnTriggerEnter(engine::Collider& other) {
    auto* body = other.gameObject().GetComponent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vector3 pad = transform().position();
    // Body and transform are both moved, so physics and scene agree on the start point before the
    // impulse.
    body->SetPosition(pad);
    other.transform().SetPosition(pad);
    // Adds to the velocity the body arrived with, which is not cleared.
    body->AddForce(launchPower, engine::Rigidbody::ForceMode::Impulse);
    GimmickUtil::PlaySe("shot_launch");
}

void Bullet::OnCollisionEnter(const engine::Collision&) {
    GimmickUtil::PlaySe("shot_impact");
    engine::Object::Destroy(&gameObject());
}
