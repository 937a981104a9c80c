/*
 * Turns the virtual bone's animated rotation into a joint target and hard collisions into broken
 * joints. Initialize captures the start rotation and joint frame once, and FixedUpdate needs both,
 * so it has to run before the first physics step that drives the joint. Strong contacts go through
 * OnCollisionEnter and BreakJoint, engine breaks through OnJointBreak, and both paths end in
 * OnBreak. OnBreak raises the flag, changes friction and look, then tells the listener. A null
 * `joint` is the shared sign that the part is loose: driving and collision breaking both stop on
 * it.
 */
#include "game/player/ActiveRagdollJoint.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/ObjectNames.h"

using engine::Color;
using engine::HumanBodyBones;
using engine::Quaternion;

// Shared by all parts of all ragdolls, so setting a new listener replaces the previous one.
engine::Ref<engine::Component> ActiveRagdollJoint::breakListener;

REFLECT_COMPONENT(ActiveRagdollJoint) {
    type.Field("rigidbody", &ActiveRagdollJoint::rigidbody)
        .Field("collider", &ActiveRagdollJoint::collider)
        .Field("target", &ActiveRagdollJoint::target)
        .Field("joint", &ActiveRagdollJoint::joint)
        .Field("bone", &ActiveRagdollJoint::bone)
        .Field("constantForce", &ActiveRagdollJoint::constantForce)
        .Field("startLocalRotation", &ActiveRagdollJoint::startLocalRotation)
        .Field("worldToJointSpace", &ActiveRagdollJoint::worldToJointSpace)
        .Field("jointToWorldSpace", &ActiveRagdollJoint::jointToWorldSpace)
        .Field("ground", &ActiveRagdollJoint::ground)
        .Field("breaked", &ActiveRagdollJoint::breaked)
        .Field("breakCollision", &ActiveRagdollJoint::breakCollision)
        .Field("breakCollisionGround", &ActiveRagdollJoint::breakCollisionGround)
        .Field("breakCollisionForce", &ActiveRagdollJoint::breakCollisionForce)
        .Field("activeRagdoll", &ActiveRagdollJoint::activeRagdoll)
        .Field("initialized", &ActiveRagdollJoint::initialized)
        .Field("materials", &ActiveRagdollJoint::materials)
        .Field("break_skip", &ActiveRagdollJoint::break_skip);
}

namespace {

/// The look every slot of a part takes: a texture resource and a tint.
void PaintSlots(engine::SkinnedMeshRenderer& renderer, const std::vector<int32_t>& slots,
                const std::shared_ptr<const engine::Texture>& texture, const Color& color) {
    // A slot for which the renderer returns no material is skipped.
    for (int32_t slot : slots) {
        if (engine::Material* material = renderer.GetMaterial(slot)) {
            material->SetMainTexture(texture);
            material->SetColor(color);
        }
    }
}

}  // namespace

void ActiveRagdollJoint::SetComponent(engine::ConfigurableJoint* newJoint, engine::Transform* targetTransform,
                                      HumanBodyBones newBone) {
    target = targetTransform;
    joint = newJoint;
    bone = newBone;
    if (newJoint) newJoint->rotationDriveMode = engine::ConfigurableJoint::RotationDriveMode::Slerp;
    rigidbody = GetComponent<engine::Rigidbody>();
    collider = GetComponent<engine::Collider>();
    // Built again from an earlier build, the part keeps the carrier it already has.
    engine::ConstantForce* carrier = GetComponent<engine::ConstantForce>();
    // Reusing the carrier keeps a rebuild from stacking a second ConstantForce on the part.
    constantForce = carrier ? carrier : gameObject().AddComponent<engine::ConstantForce>();
    // Must come last, because the frame is taken from `joint`. On a part already initialized this
    // does nothing, so the earlier start rotation and frame stay.
    Initialize();
}

void ActiveRagdollJoint::Initialize() {
    if (initialized) return;
    // Set before the joint check, so `joint` has to be assigned before the first call; a jointless
    // part records only its start rotation.
    initialized = true;
    startLocalRotation = transform().localRotation();
    if (!joint) return;
    engine::Vector3 forward = engine::Vector3::Cross(joint->axis, joint->secondaryAxis).normalized();
    // The second cross product makes up perpendicular to the axis even when secondaryAxis is not.
    // With axis (1,0,0) and secondaryAxis (0,1,0), forward is (0,0,1) and up is (0,1,0), which
    // gives the identity frame.
    engine::Vector3 up = engine::Vector3::Cross(forward, joint->axis).normalized();
    worldToJointSpace = Quaternion::LookRotation(forward, up);
    jointToWorldSpace = Quaternion::Inverse(worldToJointSpace);
}

// Writes only the slerp drive, the one SetComponent selects. Does nothing once the joint is gone.
void ActiveRagdollJoint::SetRotationDrive(float spring, float damper, float force) {
    if (!joint) return;
    joint->slerpDrive.positionSpring = spring;
    joint->slerpDrive.positionDamper = damper;
    joint->slerpDrive.maximumForce = force;
}

void ActiveRagdollJoint::FixedUpdate() {
    engine::ConfigurableJoint* driven = joint.get();
    // This local hides the member `bone`; here it is the virtual transform, not the humanoid bone
    // id.
    engine::Transform* bone = target.get();
    if (!driven || !bone) return;
    // The bone moves once a frame at most, and a frame holds one or more steps: when neither the
    // bone nor the joint's target changed since the last step, the target would come out the same.
    const Quaternion local = bone->localRotation();
    // Both cached values start as all zeros, which no unit rotation equals, so the first step
    // computes the target. Comparing the joint's target too means a value written from outside is
    // replaced on the next step.
    if (local == _drivenFrom && driven->targetRotation == _drivenTarget) return;
    _drivenFrom = local;
    // The target is the inverse of the bone's turn since the start pose, expressed in the joint
    // frame. A bone at its start rotation gives identity; one turned 30 degrees from it gives 30
    // degrees the other way. Quaternion products do not commute, so the order matters.
    _drivenTarget = jointToWorldSpace * Quaternion::Inverse(local) * startLocalRotation * worldToJointSpace;
    driven->targetRotation = _drivenTarget;
}

void ActiveRagdollJoint::OnCollisionEnter(const engine::Collision& collision) {
    const float dt = engine::Time::fixedDeltaTime;
    // Impulse over step time is the mean force: 10 N·s in a 0.02 s step is 500 N, which does not
    // break at a limit of 500 because the comparison is strict.
    bool strong = breakCollision && dt > 0 && collision.impulse.magnitude() / dt > breakCollisionForce;
    const engine::GameObject* other = collision.gameObject;
    if (!other) return;
    if (ObjectNames::IsGround(other->name)) {
        // Recorded before the strength test, so a gentle landing counts as ground contact too.
        ground = true;
        strong = strong && breakCollisionGround;
    }
    if (!strong) return;
    if (ObjectNames::BlocksForceBreak(other->name)) return;
    const ActiveRagdoll* own = OwnRagdoll();
    // Contacts within the same character do not break it. The null test on `own` keeps two missing
    // ragdolls from comparing equal.
    if (own && other->GetComponentInParent<ActiveRagdoll>() == own) return;
    // The hips are spared only here; BreakJoint called directly still breaks them.
    if (bone == HumanBodyBones::Hips || !joint) return;
    BreakJoint();
}

void ActiveRagdollJoint::OnCollisionExit(const engine::Collision& collision) {
    if (collision.gameObject && ObjectNames::IsGround(collision.gameObject->name)) ground = false;
}

void ActiveRagdollJoint::OnJointBreak(float breakForce) {
    if (break_skip) {
        // The skip is used up by one engine break, and the next one takes full effect.
        break_skip = false;
        return;
    }
    OnBreak();
}

void ActiveRagdollJoint::BreakJoint() {
    // Clears `joint` through the reference, so OnBreak finds nothing left to remove.
    if (joint) DestroyJointNow(joint);
    OnBreak();
}

void ActiveRagdollJoint::DestroyJointNow(engine::Ref<engine::ConfigurableJoint>& ref) {
    engine::ConfigurableJoint* existing = ref.get();
    if (!existing) return;
    existing->SetEnabled(false);
    engine::Object::Destroy(existing);
    ref = nullptr;
}

void ActiveRagdollJoint::OnBreak() {
    // A caller that destroyed the joint itself left it in the simulation until the end of the
    // frame; take it out now so the part is loose at once and the joint reads as gone.
    if (joint && joint->destroyPending()) DestroyJointNow(joint);

    if (Data::game && Data::game->editorRun) engine::Log::Info("[OnBreak] 「" + name() + "」が破壊されました");
    breaked = true;

    // Covers colliders further down the hierarchy as well, so the limb below the break gets the
    // new friction too.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) {
        c->sharedMaterial = nullptr;
        c->material = engine::PhysicMaterial(0.6f, 0.6f);
    }

    // The renderer is filled in at ragdoll initialization; without it the repaint is skipped but
    // the break still counts.
    if (ActiveRagdoll* ragdoll = OwnRagdoll(); ragdoll && ragdoll->renderer) {
        auto texture = engine::Resources::Load<engine::Texture>("Player/OnBreakTexture");
        if (!texture) engine::Log::Error("[ActiveRagdollJoint.OnBreak] no texture \"Player/OnBreakTexture\"");
        for (ActiveRagdollJoint* part : ragdoll->GetComponentsInChildren<ActiveRagdollJoint>(true))
            PaintSlots(*ragdoll->renderer, part->materials, texture, Color(0.9f, 0.9f, 0.9f, 1));
    }

    // The cast yields null for an empty handle or a component that is not a BreakListener, and
    // then nobody is told.
    if (auto* listener = dynamic_cast<BreakListener*>(breakListener.get())) listener->OnRagdollJointBreak();
}

ActiveRagdoll* ActiveRagdollJoint::OwnRagdoll() const {
    if (ActiveRagdoll* ragdoll = activeRagdoll.get()) return ragdoll;
    return GetComponentInParent<ActiveRagdoll>();
}
