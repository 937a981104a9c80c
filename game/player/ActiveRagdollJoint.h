#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class ConstantForce;
class Rigidbody;
class Transform;
}  // namespace engine

class ActiveRagdoll;

/// One movable body part of an active ragdoll. It turns its virtual bone's animated local rotation
/// into the target of the part's configurable joint every physics step, notices ground contact,
/// and owns breaking: a broken part loses its joint (it comes loose) and the whole character
/// takes on its broken look.
///
/// Gimmicks break a part with BreakJoint(), or by destroying `joint` and then calling OnBreak().
class ActiveRagdollJoint : public engine::Component {
public:
    /// Hears every joint break after the part has taken its broken look. The running level is the
    /// listener (it shakes its camera, counts the break and vibrates on the first), so the player
    /// code raises the break without reaching into the level flow.
    class BreakListener {
    public:
        virtual void OnRagdollJointBreak() = 0;

    protected:
        ~BreakListener() = default;
    };
    /// The component that listens, when it derives from BreakListener; a handle, so a destroyed
    /// listener simply reads as none.
    static engine::Ref<engine::Component> breakListener;

    /// The part's rigid body.
    engine::Ref<engine::Rigidbody> rigidbody;
    /// The part's collider.
    engine::Ref<engine::Collider> collider;
    /// The virtual bone whose local rotation the part follows.
    engine::Ref<engine::Transform> target;
    /// The joint to the parent part (the world for the hips); null once broken.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// Which humanoid bone this part is.
    engine::HumanBodyBones bone = engine::HumanBodyBones::LastBone;
    /// Carries the ragdoll's stand-up forces.
    engine::Ref<engine::ConstantForce> constantForce;
    /// The part's local rotation when the joint frame was taken.
    engine::Quaternion startLocalRotation;
    /// From the joint's axis frame to the part's frame, and back.
    engine::Quaternion worldToJointSpace;
    engine::Quaternion jointToWorldSpace;
    /// Touching a collider whose object name contains "Ground".
    bool ground = false;
    /// The joint has broken.
    bool breaked = false;
    /// Hard collisions may break this joint (copied from the ragdoll).
    bool breakCollision = false;
    /// Hard ground contacts may break it too (copied from the ragdoll).
    bool breakCollisionGround = false;
    /// N: mean contact force over one physics step above which a collision breaks the joint.
    float breakCollisionForce = 0;
    /// The owning ragdoll, set when the ragdoll initializes.
    engine::Ref<ActiveRagdoll> activeRagdoll;
    /// Initialize has run.
    bool initialized = false;
    /// Material slots of the ragdoll's renderer that show this part.
    std::vector<int32_t> materials;
    /// Ignore the next engine joint break of this part once.
    bool break_skip = false;

    /// Authoring: links the part to `joint` and its virtual bone, switches the joint to one slerp
    /// rotation drive, takes the part's body and collider, adds the stand-up force carrier and
    /// takes the joint frame.
    void SetComponent(engine::ConfigurableJoint* joint, engine::Transform* targetTransform, engine::HumanBodyBones bone);
    /// Takes the joint frame from the part's current pose; later calls do nothing.
    void Initialize();
    /// The slerp drive's spring (N·m/rad), damper (N·m·s/rad) and maximum torque (N·m).
    void SetRotationDrive(float spring, float damper, float force);
    /// The joint break every gimmick uses: destroys `joint` when there is one, then OnBreak().
    void BreakJoint();
    /// The consequences of a break (broken flag, friction, broken look, camera shake, the level's
    /// break count and first-break vibration). Leaves the joint alone.
    void OnBreak();

    void Start() override { Initialize(); }
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnJointBreak(float breakForce) override;

    /// Removes `joint` from the simulation now and destroys it at the end of the frame, so a part
    /// broken in the middle of a physics step is loose for the rest of the frame's steps.
    static void DestroyJointNow(engine::Ref<engine::ConfigurableJoint>& joint);

private:
    /// The ragdoll this part belongs to, also before the ragdoll has initialized.
    ActiveRagdoll* OwnRagdoll() const;

    /// The bone rotation the joint's target was last worked out from, and that target.
    engine::Quaternion _drivenFrom{0, 0, 0, 0};
    engine::Quaternion _drivenTarget{0, 0, 0, 0};
};
