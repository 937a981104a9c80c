/*
 * Turns the first tap on a button into a one-time machine action. TapMachine::Update polls the
 * press and casts a ray from the main camera; a hit calls the subclass's OnTapped, and `enabled`
 * then latches. The subclasses let a body fall or start a crane tween, sink the button top and, in
 * two cases, schedule a delayed step. CraneSwing takes no taps: it spins from Start until its
 * ragdoll is killed.
 */
#include "gimmicks/movers/TapMachines.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/tween/Tweens.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"
#include "gimmicks/movers/MoverTweens.h"

REFLECT_COMPONENT(CraneSwing) { type.Field("body", &CraneSwing::body).Field("activeRagdoll", &CraneSwing::activeRagdoll); }
REFLECT_COMPONENT(TapMachine) { type.Field("buttonTop", &TapMachine::buttonTop); }
REFLECT_COMPONENT(BrickDropper) { type.Base<TapMachine>().Field("bricks", &BrickDropper::bricks); }
REFLECT_COMPONENT(BrickTruck) {
    type.Base<TapMachine>().Field("bricks", &BrickTruck::bricks).Field("activeRagdoll", &BrickTruck::activeRagdoll);
}
REFLECT_COMPONENT(CraneMover) {
    type.Base<TapMachine>().Field("speed", &CraneMover::speed).Field("end", &CraneMover::end).Field("crane", &CraneMover::crane);
}

void CraneSwing::Start() {
    if (!body) {
        GimmickUtil::LogMissing(*this, "CraneSwing", "body");
        return;
    }
    // Each incremental pass goes on from where the last one ended, so half turns of 0.4 s join
    // into a steady 450 degrees per second.
    tween = MoverTweens::Rotate(*body, {0, 180, 0}, 0.4f, engine::RotateMode::Fast, false)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Incremental);
}

void CraneSwing::Update() {
    if (tween && activeRagdoll && activeRagdoll->killed) tween.Kill();
}

void TapMachine::Update() {
    if (enabled || !TappedButton()) return;
    OnTapped();
    // Set even when OnTapped only logged a missing reference, so the machine does not try again on
    // later taps.
    enabled = true;
}

bool TapMachine::TappedButton() {
    if (!engine::Input::GetMouseButtonDown(0)) return false;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit,
                                  std::numeric_limits<float>::infinity(), engine::Physics::AllLayers))
        return false;
    // Only the name of the hit object counts, not the machine it belongs to, so one tap sets off
    // each untapped machine that updates in this frame.
    return hit.transform && ObjectNames::IsButton(hit.transform->gameObject().name);
}

void TapMachine::PressButtonTop() {
    GimmickUtil::PlaySe("mover_button");
    if (!buttonTop) {
        GimmickUtil::LogMissing(*this, "TapMachine", "buttonTop");
        return;
    }
    MoverTweens::MoveY(*buttonTop, -0.19f, 0.5f).SetEase(engine::Ease::Linear);
}

namespace {
// A body that waited kinematic may be asleep: it must fall the moment it is let go.
void LetFall(engine::Rigidbody& bricks) {
    bricks.isKinematic = false;
    bricks.WakeUp();
}
}  // namespace

void BrickDropper::OnTapped() {
    if (bricks) LetFall(*bricks);
    else GimmickUtil::LogMissing(*this, "BrickDropper", "bricks");
    PressButtonTop();
}

void BrickTruck::OnTapped() {
    if (bricks) LetFall(*bricks);
    else GimmickUtil::LogMissing(*this, "BrickTruck", "bricks");
    PressButtonTop();
    engine::Ref<ActiveRagdoll> ragdoll = activeRagdoll;
    // The callback holds a Ref to the ragdoll and not to the truck, so it does not need the truck
    // to live on, and a ragdoll gone by then is skipped.
    engine::Tweens::DelayedCall(2, [ragdoll] {
        if (ragdoll) ragdoll->justRunBreak = true;
    }, true, &scene());
}

void CraneMover::OnTapped() {
    // Unlike the brick machines, which log and still sink the button, this one stops before the
    // button moves.
    if (!crane || !end) {
        GimmickUtil::LogMissing(*this, "CraneMover", !crane ? "crane" : "end");
        return;
    }
    // `speed` is the time of one pass, so a larger value is slower: at 1 the 3 s below hold about
    // three passes, at 3 about one.
    tween = MoverTweens::MoveY(*crane, end->position().y, speed).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    PressButtonTop();
    engine::Ref<CraneMover> self(this);
    engine::Tweens::DelayedCall(3, [self] {
        if (!self) return;
        // The tween drives `crane`, not this component, so it is killed before the component goes;
        // the crane stays at the height it has reached.
        self->tween.Kill();
        engine::Object::Destroy(self.get());
    }, true, &scene());
}
