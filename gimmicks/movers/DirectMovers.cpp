/*
 * Moves objects directly, by adding a turn or an offset each frame or physics step. The rotators
 * work in FixedUpdate, and two of them turn a body when they have one; the others set positions in
 * Update. LoopPanel is the only one with state to prepare: its Start measures the belt and records
 * the panels' positions, and its Update does nothing until that has succeeded.
 */
#include "gimmicks/movers/DirectMovers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"

using engine::Quaternion;
using engine::Time;
using engine::Vector3;

REFLECT_COMPONENT(AutoRotation) {
    type.Field("_rigidbody", &AutoRotation::_rigidbody).Field("_rotationSpeed", &AutoRotation::_rotationSpeed);
}
REFLECT_COMPONENT(UtilitiesAutoRotation) { type.Field("_deltaRotationDegree", &UtilitiesAutoRotation::_deltaRotationDegree); }
REFLECT_COMPONENT(SimpleYRotation) { type.Field("rotationSpeed", &SimpleYRotation::rotationSpeed); }
REFLECT_COMPONENT(MoveOposeWithTarget) { type.Field("targetTransform", &MoveOposeWithTarget::targetTransform); }
REFLECT_COMPONENT(CarShaking) {
    type.Field("ShakeX", &CarShaking::ShakeX).Field("ShakeY", &CarShaking::ShakeY).Field("ShakeZ", &CarShaking::ShakeZ);
}
REFLECT_COMPONENT(LoopPanel) {
    type.Field("PanelList", &LoopPanel::PanelList)
        .Field("StartPanel", &LoopPanel::StartPanel)
        .Field("EndPanel", &LoopPanel::EndPanel)
        .Field("LoopTime", &LoopPanel::LoopTime);
}

void AutoRotation::Start() {
    if (!_rigidbody) GimmickUtil::LogMissing(*this, "AutoRotation", "_rigidbody");
}

void AutoRotation::FixedUpdate() {
    if (!_rigidbody) return;
    // Multiplying on the right turns about the body's own axes. At 90 degrees per second and a
    // step of 0.02 s, each step adds 1.8 degrees.
    _rigidbody->MoveRotation(_rigidbody->rotation() * Quaternion::Euler(_rotationSpeed * Time::fixedDeltaTime));
}

void UtilitiesAutoRotation::FixedUpdate() {
    // No time factor here, so the speed follows the physics rate: 1 degree per step at 50 steps a
    // second is 50 degrees a second.
    transform().SetLocalRotation(transform().localRotation() * Quaternion::Euler(_deltaRotationDegree));
}

void SimpleYRotation::Start() {
    rb = GetComponent<engine::Rigidbody>();
    // Kinematic, so that forces and contacts do not disturb the spin.
    if (rb) rb->isKinematic = true;
}

void SimpleYRotation::FixedUpdate() {
    // The default 1000 with a step of 0.02 s gives -20 degrees per step.
    Quaternion turn = Quaternion::AngleAxis(-rotationSpeed * Time::fixedDeltaTime, Vector3::up);
    // Turned through its body, the spinner shoves what it meets.
    if (rb) rb->MoveRotation(rb->rotation() * turn);
    else transform().SetRotation(transform().rotation() * turn);
}

void MoveOposeWithTarget::Update() {
    if (targetTransform) transform().SetPosition(-targetTransform->position());
}

void CarShaking::Start() { BasePos = transform().position(); }

void CarShaking::Update() {
    float r1 = engine::Random::value(), r2 = engine::Random::value(), r3 = engine::Random::value();
    // Offsets start from BasePos and not from the current position, so the shaking never adds up
    // to a drift.
    transform().SetPosition(BasePos + Vector3(r1 * ShakeX, r2 * ShakeY, r3 * ShakeZ));
}

void LoopPanel::Start() {
    if (!StartPanel || !EndPanel) {
        GimmickUtil::LogMissing(*this, "LoopPanel", !StartPanel ? "StartPanel" : "EndPanel");
        return;
    }
    // Written as a negation so that NaN is refused too.
    if (!(LoopTime > 0)) {
        // The rate is 1 / LoopTime: a zero or negative time would throw the panels to infinity.
        GimmickUtil::LogMissing(*this, "LoopPanel", "a positive LoopTime");
        return;
    }
    // Signed, and panels wrap only past the high end, so EndPanel has to lie at a greater x than
    // StartPanel. With them at 0 and 48, x is 48 and border is 64.
    x = EndPanel->transform().position().x - StartPanel->transform().position().x;
    border = EndPanel->transform().position().x + 16;
    start = StartPanel->transform().position().x;
    // An empty slot still gets an entry, which keeps the indices of `_positions` and PanelList in
    // step.
    for (auto& panel : PanelList) _positions.push_back(panel ? panel->transform().position() : Vector3());
    _ready = true;
}

void LoopPanel::Update() {
    if (!_ready) return;
    time_rate = 1 / LoopTime;
    // With x = 48 and LoopTime = 4, panels move 12 units a second, or 6 in a frame of 0.5 s.
    const float step = Time::deltaTime * time_rate * x;
    for (size_t i = 0; i < PanelList.size(); ++i) {
        engine::GameObject* panel = PanelList[i];
        if (!panel) continue;
        Vector3& p = _positions[i];
        p.x += step;
        const bool wrapped = p.x > border;
        // The overshoot is kept so the gaps between panels do not change: with border 64 and start
        // 0, 64.5 becomes 0.5.
        if (wrapped) p.x = p.x - border + start;
        // A panel with a body slides through the physics step, so it carries what lies on it.
        engine::Rigidbody* body = panel->GetComponent<engine::Rigidbody>();
        // A wrapped panel is placed at once instead, since MovePosition would sweep it back along
        // the whole belt.
        if (body && !wrapped) body->MovePosition(p);
        else if (body) body->SetPosition(p);
        else panel->transform().SetPosition(p);
    }
}
