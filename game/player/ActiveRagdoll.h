#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/player/ActiveRagdollJoint.h"

namespace engine {
class Animator;
class SkinnedMeshRenderer;
}  // namespace engine

/// A character: a physical body of rigid parts linked by configurable joints, driven toward the
/// pose of an invisible animated copy of its skeleton (the virtual body). It holds the body on the
/// play plane, makes a grounded body stand up with upward forces on the head and feet, counts
/// broken joints and decides when the character is killed.
///
/// Layout (built by SetComponent): the root with this component; `realBody`, whose bones carry a
/// Rigidbody, a collider, a ConfigurableJoint to the parent bone, an ActiveRagdollJoint and a
/// ConstantForce, plus a skinned mesh; and the child "VirtualBody", a mirror of the bone tree that
/// only the virtual animator moves.
class ActiveRagdoll : public engine::Component {
public:
    // ---- set in the template ----
    /// Factor on every part's mass, applied once at initialization.
    float massScale = 1;
    /// Broken joints at which the ragdoll is killed.
    int32_t killedCount = 1;
    /// Give every joint a break force of `breakJointForce` (N).
    bool breakJoint = false;
    float breakJointForce = 0;
    /// Let hard collisions break joints; the force (N) above which they do.
    bool breakCollision = false;
    float breakCollisionForce = 0;
    /// Let hard landings on the ground break joints too.
    bool breakCollisionGround = false;
    /// Register every part's collider with the particle solver (when there is one).
    bool particleCollider = false;
    /// The stand-up phase is on; switched by the ground and air timers at run time.
    bool standUp = true;
    /// The physical skeleton and its virtual mirror.
    engine::Ref<engine::GameObject> realBody;
    engine::Ref<engine::GameObject> virtualBody;
    /// The virtual body's animator: the only one that plays.
    engine::Ref<engine::Animator> virtualAnimator;
    /// The body parts, in hierarchy order.
    std::vector<engine::Ref<ActiveRagdollJoint>> joints;
    /// N: full upward stand-up force on the head.
    float headForce = 500;
    /// N: full upward stand-up force shared by the two feet.
    float footForce = 100;
    /// Friction of every part but the feet, and of the feet.
    float staticFriction = 0;
    float dynamicFriction = 0;
    float footStaticFriction = 1;
    float footDynamicFriction = 1;
    /// Hold the head, and the hips, on the plane z = 0 every physics step.
    bool headZ = false;
    bool hipsZ = false;
    /// The ragdoll's own parts do not collide with each other.
    bool ignoreCollider = true;
    /// The hips joint turns freely on all three axes.
    bool overrideHips = true;
    /// Request: at the next physics step, break the whole ragdoll apart.
    bool justRunBreak = false;
    /// The ragdoll is dead.
    bool killed = false;
    /// Rotation drive of every joint: spring (N·m/rad), damper (N·m·s/rad), maximum torque (N·m).
    float spring = 0;
    float damper = 0;
    float force = 100;
    /// Angular motion of every joint but the hips.
    engine::ConfigurableJoint::Motion jointMotion = engine::ConfigurableJoint::Motion::Locked;

    // ---- set at initialization ----
    engine::Ref<ActiveRagdollJoint> hips;
    engine::Ref<ActiveRagdollJoint> head;
    engine::Ref<ActiveRagdollJoint> leftFoot;
    engine::Ref<ActiveRagdollJoint> rightFoot;
    /// The first skinned mesh below the root.
    engine::Ref<engine::SkinnedMeshRenderer> renderer;

    // ---- run-time timers ----
    /// s of unbroken ground contact, and of time in the air.
    float groundTime = 0;
    float airTime = 0;

    /// Initializes the body when that has not happened yet.
    void StartLevel();
    /// Once per frame from the player: keeps the hips, and a broken head or foot, on z = 0.
    void ManualUpdate();
    /// Sets `breakCollision` and copies it, with `breakCollisionForce`, to every joint.
    void SetBreakCollision(bool breakCollision);
    /// Cross-fades the virtual body to the named animation state over `duration` s.
    void PlayAnimation(std::string_view animationName, float duration);
    /// Authoring: builds the virtual body (when missing) and the joint list from `realBody`.
    void SetComponent();

    bool initialized() const { return _initialized; }
    /// Joints marked broken.
    int BrokenCount() const;

    void FixedUpdate() override;

private:
    void Initialize();
    void BreakApart();
    void UpdateStandUp(bool grounded, int broken);

    bool _initialized = false;
};
