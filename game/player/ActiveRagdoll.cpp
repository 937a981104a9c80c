/*
 * Runs a physics ragdoll whose parts are paired with the bones of an animated mirror body.
 * SetComponent builds the mirror and the part list; Initialize then sets up masses, friction,
 * joints and break settings from the fields and remembers the head, hips and feet. Each
 * FixedUpdate counts broken parts, decides whether the ragdoll is killed, lifts head and feet
 * while it stands, and can hold head and hips at z = 0. ManualUpdate holds the hips and any broken
 * head or foot there as well.
 */
#include "game/player/ActiveRagdoll.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/PlayerHandTarget.h"

using engine::ConfigurableJoint;
using engine::GameObject;
using engine::HumanBodyBones;
using engine::Transform;
using engine::Vector3;

REFLECT_COMPONENT(ActiveRagdoll) {
    type.Field("massScale", &ActiveRagdoll::massScale)
        .Field("killedCount", &ActiveRagdoll::killedCount)
        .Field("breakJoint", &ActiveRagdoll::breakJoint)
        .Field("breakJointForce", &ActiveRagdoll::breakJointForce)
        .Field("breakCollision", &ActiveRagdoll::breakCollision)
        .Field("breakCollisionForce", &ActiveRagdoll::breakCollisionForce)
        .Field("breakCollisionGround", &ActiveRagdoll::breakCollisionGround)
        .Field("particleCollider", &ActiveRagdoll::particleCollider)
        .Field("standUp", &ActiveRagdoll::standUp)
        .Field("realBody", &ActiveRagdoll::realBody)
        .Field("virtualBody", &ActiveRagdoll::virtualBody)
        .Field("virtualAnimator", &ActiveRagdoll::virtualAnimator)
        .Field("joints", &ActiveRagdoll::joints)
        .Field("headForce", &ActiveRagdoll::headForce)
        .Field("footForce", &ActiveRagdoll::footForce)
        .Field("staticFriction", &ActiveRagdoll::staticFriction)
        .Field("dynamicFriction", &ActiveRagdoll::dynamicFriction)
        .Field("footStaticFriction", &ActiveRagdoll::footStaticFriction)
        .Field("footDynamicFriction", &ActiveRagdoll::footDynamicFriction)
        .Field("headZ", &ActiveRagdoll::headZ)
        .Field("hipsZ", &ActiveRagdoll::hipsZ)
        .Field("ignoreCollider", &ActiveRagdoll::ignoreCollider)
        .Field("overrideHips", &ActiveRagdoll::overrideHips)
        .Field("justRunBreak", &ActiveRagdoll::justRunBreak)
        .Field("killed", &ActiveRagdoll::killed)
        .Field("spring", &ActiveRagdoll::spring)
        .Field("damper", &ActiveRagdoll::damper)
        .Field("force", &ActiveRagdoll::force)
        .Field("jointMotion", &ActiveRagdoll::jointMotion);
}

namespace {

/// How far off the play plane a held part may be before it is put back. Its joints keep it on the
/// plane to a fraction of a micrometre, and putting it back moves its whole subtree: every body
/// below it is placed again from its transform in the next physics step.
constexpr float kPlayPlaneTolerance = 1e-4f;

// Changes only z: a part at z = 0.02 is put back to 0, while one at 0.00005 is left alone and its
// subtree is not moved.
void HoldOnPlayPlane(Transform& transform) {
    Vector3 position = transform.position();
    if (std::fabs(position.z) <= kPlayPlaneTolerance) return;
    position.z = 0;
    transform.SetPosition(position);
}

// The reference is empty when no part in joints carries that bone, so a ragdoll without a head or
// hips is simply skipped.
void HoldOnPlayPlane(const engine::Ref<ActiveRagdollJoint>& part) {
    if (part) HoldOnPlayPlane(part->transform());
}

bool IsFoot(HumanBodyBones bone) { return bone == HumanBodyBones::LeftFoot || bone == HumanBodyBones::RightFoot; }

void SetAngularMotion(ConfigurableJoint& joint, ConfigurableJoint::Motion motion) {
    joint.angularXMotion = motion;
    joint.angularYMotion = motion;
    joint.angularZMotion = motion;
}

// Leaves the X axis as it was, so the part can still bend about it if jointMotion allows.
void LockSwing(ConfigurableJoint& joint) {
    joint.angularYMotion = ConfigurableJoint::Motion::Locked;
    joint.angularZMotion = ConfigurableJoint::Motion::Locked;
}

/// "Hips/Spine/Chest": the child path from `root` to `bone`.
std::string RelativePath(const Transform& root, const Transform& bone) {
    // Built from the bone upwards by putting each parent's name in front. The root's own name is
    // left out, which lets the same path be looked up under another root.
    std::string path;
    for (const Transform* t = &bone; t && t != &root; t = t->parent())
        path = path.empty() ? t->gameObject().name : t->gameObject().name + "/" + path;
    return path;
}

// Names and local poses are copied unchanged, because FindJointsBelow later finds each mirror bone
// by its path of names.
void MirrorChildren(const Transform& source, Transform& mirror, engine::Scene& scene) {
    for (Transform* child : source.children()) {
        GameObject& original = child->gameObject();
        // The mesh is drawn from the real bones; its subtree has no place in the pose copy.
        if (original.GetComponent<engine::SkinnedMeshRenderer>()) continue;
        GameObject& copy = scene.CreateGameObject(original.name, &mirror);
        copy.transform().SetLocalScale(child->localScale());
        copy.transform().SetLocalPositionAndRotation(child->localPosition(), child->localRotation());
        MirrorChildren(*child, copy.transform(), scene);
    }
}

// Walks the whole real skeleton but gives a part only to bones with a ConfigurableJoint. An
// existing part is reused, so running the set-up again does not add a second one. A bone missing
// from ids is marked LastBone and gets the general treatment in Initialize.
void FindJointsBelow(Transform& bone, const Transform& realRoot, Transform& virtualRoot,
                     const std::unordered_map<const Transform*, HumanBodyBones>& ids) {
    GameObject& object = bone.gameObject();
    if (auto* joint = object.GetComponent<ConfigurableJoint>()) {
        auto* part = object.GetComponent<ActiveRagdollJoint>();
        if (!part) part = object.AddComponent<ActiveRagdollJoint>();
        Transform* virtualBone = virtualRoot.Find(RelativePath(realRoot, bone));
        auto id = ids.find(&bone);
        part->SetComponent(joint, virtualBone, id == ids.end() ? HumanBodyBones::LastBone : id->second);
    }
    for (Transform* child : bone.children()) FindJointsBelow(*child, realRoot, virtualRoot, ids);
}

}  // namespace

// FixedUpdate makes the same check, so set-up happens once whichever of the two runs first.
void ActiveRagdoll::StartLevel() {
    if (!_initialized) Initialize();
}

void ActiveRagdoll::Initialize() {
    // Set before the early return, so a ragdoll with no joints does not try again at every physics
    // step.
    _initialized = true;
    renderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (joints.empty()) return;

    for (auto& j : joints) {
        if (!j) continue;
        // The part's collider on its own object; the solver reads it from there.
        if (particleCollider && j->collider && !j->collider->gameObject().GetComponent<engine::ParticleCollider>())
            j->collider->gameObject().AddComponent<engine::ParticleCollider>();
        ConfigurableJoint* cj = j->joint.get();
        if (!cj) engine::Log::Error("[ActiveRagdoll.Initialize] " + name() + ": the part " + j->name() + " has no ConfigurableJoint");

        j->activeRagdoll = this;
        // Scales in place: mass 2 with massScale 1.5 becomes 3, and a second pass would make it
        // 4.5. The _initialized flag keeps this object from doing that.
        if (j->rigidbody) j->rigidbody->mass *= massScale;

        if (j->collider) {
            const bool foot = IsFoot(j->bone);
            j->collider->sharedMaterial = nullptr;
            j->collider->material = engine::PhysicMaterial(foot ? footDynamicFriction : dynamicFriction,
                                                           foot ? footStaticFriction : staticFriction, 0,
                                                           engine::PhysicMaterial::Combine::Minimum);
        }
        if (ignoreCollider && j->collider) {
            for (auto& other : joints)
                if (other && other->collider) engine::Physics::IgnoreCollision(*j->collider, *other->collider);
        }
        if (cj) cj->zMotion = ConfigurableJoint::Motion::Locked;

        // Hips are the exception: their joint keeps its own angular motion unless overrideHips
        // frees it, they use a fixed 40 in place of force, and they get no PlayerHandTarget.
        if (j->bone != HumanBodyBones::Hips) {
            if (cj) SetAngularMotion(*cj, jointMotion);
            j->SetRotationDrive(spring, damper, force);
            j->gameObject().AddComponent<PlayerHandTarget>();
        } else {
            hips = j.get();
            if (cj && overrideHips) SetAngularMotion(*cj, ConfigurableJoint::Motion::Free);
            j->SetRotationDrive(spring, damper, 40);
        }

        if (cj) {
            cj->projectionMode = ConfigurableJoint::ProjectionMode::PositionAndRotation;
            cj->enablePreprocessing = false;
            // Without breakJoint the joint keeps whatever break force it already had.
            if (breakJoint) cj->breakForce = breakJointForce;
        }

        j->breakCollision = breakCollision;
        j->breakCollisionGround = breakCollisionGround;
        // With breakCollision off, the part's own force value stays; SetBreakCollision overwrites
        // it in both cases.
        if (breakCollision) j->breakCollisionForce = breakCollisionForce;

        // Must come after SetAngularMotion above, which would otherwise set the Y and Z axes
        // locked here back to jointMotion.
        switch (j->bone) {
        case HumanBodyBones::Spine:
            if (cj) {
                cj->lowAngularXLimit.limit = -50;
                cj->lowAngularXLimit.bounciness = 0;
                cj->lowAngularXLimit.contactDistance = 0;
                LockSwing(*cj);
            }
            break;
        case HumanBodyBones::Chest:
            if (cj) LockSwing(*cj);
            break;
        case HumanBodyBones::Head:
            head = j.get();
            if (cj) LockSwing(*cj);
            break;
        case HumanBodyBones::LeftFoot: leftFoot = j.get(); break;
        case HumanBodyBones::RightFoot: rightFoot = j.get(); break;
        default: break;
        }

        // Filled afresh so that a second initialization of a copied ragdoll does not list slots twice.
        j->materials.clear();
        // Links a part to material slots by name: a material "HeadSkin" belongs to the part
        // "Head". The match is a substring, so a part "Arm" also takes a material named "ForeArm",
        // and one slot can belong to several parts. Without a renderer the list stays empty.
        if (renderer) {
            const std::string& partName = j->name();
            for (int slot = 0; slot < renderer->materialCount(); ++slot) {
                const auto& material = renderer->sharedMaterials[size_t(slot)];
                if (material && material->name.find(partName) != std::string::npos) j->materials.push_back(slot);
            }
        }
    }
}

void ActiveRagdoll::FixedUpdate() {
    if (!_initialized) Initialize();
    // Runs before the count and UpdateStandUp, so that killed already suppresses the lift in this
    // same step.
    if (justRunBreak) BreakApart();

    bool grounded = false;
    int broken = 0;
    for (const auto& j : joints) {
        if (!j) continue;
        grounded = grounded || j->ground;
        if (j->breaked) ++broken;
    }
    // With killedCount 3, the third broken part kills the ragdoll. Nothing in the step clears
    // killed again, so the state lasts even if the count later drops.
    if (broken >= killedCount) killed = true;

    UpdateStandUp(grounded, broken);

    if (headZ) HoldOnPlayPlane(head);
    if (hipsZ) HoldOnPlayPlane(hips);
}

void ActiveRagdoll::BreakApart() {
    // Clearing the request first makes the break happen once per request instead of at every step.
    justRunBreak = false;
    killed = true;
    for (auto& j : joints) {
        // Parts stay in the list after their joints are destroyed, so the plane holding and the
        // broken count still cover them.
        if (!j) continue;
        ActiveRagdollJoint::DestroyJointNow(j->joint);
        if (j->collider) {
            j->collider->sharedMaterial = nullptr;
            j->collider->material = engine::PhysicMaterial(0.6f, 0.6f);
        }
    }
    standUp = false;
}

// Switches standUp only after more than one unbroken second on the ground or in the air. A single
// step of the other kind resets the running timer, so short hops and brief touches change nothing.
// It is enough for one part to touch the ground.
void ActiveRagdoll::UpdateStandUp(bool grounded, int broken) {
    const float dt = engine::Time::fixedDeltaTime;
    if (grounded) {
        groundTime += dt;
        airTime = 0;
        if (!standUp && groundTime > 1) {
            standUp = true;
            // Starting again from zero makes the lift below grow over the next second instead of
            // arriving at full strength.
            groundTime = airTime = 0;
        }
    } else {
        airTime += dt;
        groundTime = 0;
        if (standUp && airTime > 1) {
            standUp = false;
            groundTime = airTime = 0;
        }
    }

    Vector3 headUp, footUp;
    // One broken part is enough to stop the lift, even when killedCount is higher. standUp may
    // turn true again after BreakApart, and the killed test is what keeps the body down then.
    if (!killed && standUp && broken == 0) {
        // With headForce 200 and footForce 200, a groundTime of 0.25 gives 50 on the head and 25
        // on each foot. In the air k is 0, so the lift ends at once although standUp lasts up to a
        // second longer.
        const float k = grounded ? engine::Mathf::Clamp01(groundTime) : 0.0f;
        headUp = {0, k * headForce, 0};
        footUp = {0, k * footForce * 0.5f, 0};
    }
    auto apply = [](const engine::Ref<ActiveRagdollJoint>& part, Vector3 up) {
        if (part && part->constantForce) part->constantForce->force = up;
    };
    // Written at every step, including when there is no lift, because a constant force left from
    // an earlier step would keep pushing.
    apply(head, headUp);
    apply(leftFoot, footUp);
    apply(rightFoot, footUp);
}

// Head and feet are held here only once broken, when their joint can no longer be relied on to
// keep them on the plane. The hips are held regardless, even with hipsZ off.
void ActiveRagdoll::ManualUpdate() {
    if (leftFoot && leftFoot->breaked) HoldOnPlayPlane(leftFoot);
    if (rightFoot && rightFoot->breaked) HoldOnPlayPlane(rightFoot);
    if (head && head->breaked) HoldOnPlayPlane(head);
    HoldOnPlayPlane(hips);
}

// Counts afresh on each call with the same test as FixedUpdate, so the result can be newer than
// the killed flag.
int ActiveRagdoll::BrokenCount() const {
    int broken = 0;
    for (const auto& j : joints)
        if (j && j->breaked) ++broken;
    return broken;
}

// Passes the current breakCollisionForce to the parts as well, so a changed force reaches them
// through this call. breakCollisionGround is not passed on.
void ActiveRagdoll::SetBreakCollision(bool value) {
    breakCollision = value;
    for (auto& j : joints) {
        if (!j) continue;
        j->breakCollision = value;
        j->breakCollisionForce = breakCollisionForce;
    }
}

// Plays on the mirror's animator, not on the real body's; without a mirror the call does nothing.
void ActiveRagdoll::PlayAnimation(std::string_view animationName, float duration) {
    if (virtualAnimator) virtualAnimator->CrossFade(animationName, duration);
}

// Builds the ragdoll from realBody in a fixed order: the bone ids, the mirror, the parts, then the
// list. If realBody is missing or has no human animator, it logs an error and returns with joints
// unchanged.
void ActiveRagdoll::SetComponent() {
    if (!realBody) {
        engine::Log::Error("realBody に値をセットしてください");
        return;
    }
    auto* realAnimator = realBody->GetComponent<engine::Animator>();
    if (!realAnimator || !realAnimator->isHuman()) {
        engine::Log::Error("realBody のAnimatorが不正です");
        return;
    }

    // Turns the animator's id-to-bone lookup around, so the walk over the skeleton can ask which
    // body part a transform is. Ids without a bone are left out.
    std::unordered_map<const Transform*, HumanBodyBones> ids;
    for (int id = 0; id < engine::kHumanBoneCount; ++id)
        if (Transform* bone = realAnimator->GetBoneTransform(HumanBodyBones(id))) ids.emplace(bone, HumanBodyBones(id));

    Transform& real = realBody->transform();
    // An existing mirror is kept as it is, so bones added to realBody later are not copied into
    // it.
    if (!virtualBody) {
        engine::Log::Info("VirtualBodyを作成します");
        GameObject& mirror = scene().CreateGameObject("VirtualBody", &transform());
        mirror.transform().SetLocalScale(real.localScale());
        mirror.transform().SetLocalPositionAndRotation(real.localPosition(), real.localRotation());
        // The mirror only carries the animated pose: nothing may push it or be pushed by it.
        auto* body = mirror.AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* capsule = mirror.AddComponent<engine::CapsuleCollider>();
        capsule->center = {0, 1, 0};
        capsule->height = 2.1f;
        capsule->isTrigger = true;
        capsule->SetEnabled(false);
        auto* animator = mirror.AddComponent<engine::Animator>();
        animator->cullingMode = engine::Animator::CullingMode::AlwaysAnimate;
        animator->avatar = realAnimator->avatar;
        virtualAnimator = animator;
        virtualBody = &mirror;
        MirrorChildren(real, mirror.transform(), scene());
    }

    // Needs the finished mirror, since each part looks up its counterpart there by path.
    FindJointsBelow(real, real, virtualBody->transform(), ids);

    // Rebuilt from the hierarchy after the walk, so new parts are included and a repeated run does
    // not list any twice.
    joints.clear();
    for (ActiveRagdollJoint* j : realBody->GetComponentsInChildren<ActiveRagdollJoint>(true)) joints.emplace_back(j);
}
