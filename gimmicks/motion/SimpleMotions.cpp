/*
 * Small self-contained gimmicks that keep no links to one another. Needle, CockroachMovement and
 * Dokan shift their transform each frame by speed times frame time, while Tiger pushes a body in
 * the physics step. Dokan_tele and Bolling act only when a physics callback reaches them.
 */
#include "gimmicks/motion/SimpleMotions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Needle) {
    type.Field("upperHeight", &Needle::upperHeight)
        .Field("lowerHeight", &Needle::lowerHeight)
        .Field("speed", &Needle::speed)
        .Field("movingUp", &Needle::movingUp);
}

REFLECT_COMPONENT(CockroachMovement) {
    type.Field("speed", &CockroachMovement::speed)
        .Field("distance", &CockroachMovement::distance)
        .Field("movingRight", &CockroachMovement::movingRight);
}

REFLECT_COMPONENT(Dokan) { type.Field("speed", &Dokan::speed); }

REFLECT_COMPONENT(Dokan_tele) { type.Field("dst", &Dokan_tele::dst); }

REFLECT_COMPONENT(Tiger) {
    type.Field("rb", &Tiger::rb)
        .Field("_target", &Tiger::_target)
        .Field("_cage", &Tiger::_cage)
        .Field("_speed", &Tiger::_speed)
        .Field("cageOpenThreshold", &Tiger::cageOpenThreshold);
}

REFLECT_COMPONENT(Bolling) {}

void Needle::Update() {
    const float y = transform().position().y;
    // Each limit counts only while heading towards it, so an overshoot cannot flip the direction
    // twice: at 5.1 with a limit of 5 the needle turns down and stays so until lowerHeight.
    if (movingUp && y >= upperHeight) movingUp = false;
    else if (!movingUp && y <= lowerHeight) movingUp = true;
    const float step = speed * engine::Time::deltaTime * (movingUp ? 1.0f : -1.0f);
    transform().Translate(engine::Vector3::up * step);
}

void CockroachMovement::Start() { startPos = transform().position(); }

void CockroachMovement::Update() {
    const float step = speed * engine::Time::deltaTime;
    transform().Translate(engine::Vector3::right * (movingRight ? step : -step));
    const float x = transform().position().x;
    // Measured in world x from the start: starting at 10 with a distance of 5, it turns at 15 and
    // at 5.
    const bool turn = movingRight ? x >= startPos.x + distance : x <= startPos.x - distance;
    if (!turn) return;
    movingRight = !movingRight;
    engine::Vector3 scale = transform().localScale();
    // Negating keeps the size and mirrors the sprite, so a second turn restores it.
    scale.x = -scale.x;
    transform().SetLocalScale(scale);
}

void Dokan::Update() { transform().Translate({-speed * engine::Time::deltaTime, 0, 0}, engine::Transform::Space::World); }

void Dokan_tele::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& guest = other.gameObject();
    engine::Log::Info(guest.tag);
    if (guest.tag != "Player") return;
    engine::Log::Info("Teleporting player to destination");
    // Only the position is taken over; the player keeps its rotation, and without a `dst` it stays
    // where it is.
    if (dst) other.transform().SetPosition(dst->transform().position());
}

void Tiger::FixedUpdate() {
    if (!rb || !_target || !_cage) return;
    // The cage's height is local to its parent, and a cage exactly at the threshold still counts
    // as closed.
    if (_cage->localPosition().y <= cageOpenThreshold) return;
    if (!_roared) {
        _roared = true;
        GimmickUtil::PlaySe("motion_roar");
    }
    rb->AddForce(_target->position() - rb->position() * _speed);
}

void Bolling::OnCollisionExit(const engine::Collision&) {
    // Acceleration is force over mass, so even 1000 N now gives only 1e-10 m/s². Later contacts
    // set the same value again.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->mass = 1e13f;
}
