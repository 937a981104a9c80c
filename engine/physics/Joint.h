#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/JointTypes.h"

namespace engine {

class Rigidbody;
struct JointRecord;
struct JointSettings;

/// Base of the joints: links the Rigidbody on this object to `connectedBody` (or to a fixed point
/// of the world when that is null). The joint takes the two bodies' placement when it is first
/// simulated as its rest pose. A joint whose break force or torque is exceeded is destroyed after
/// OnJointBreak reaches the components of its object.
class Joint : public Component {
public:
    /// The other body; null links to the world. If that body is destroyed the joint goes limp.
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;                       ///< this object's local space
    Vector3 axis{1, 0, 0};                ///< primary axis, this object's local space
    /// Place the connected anchor where the anchor is when the joint is made.
    bool autoConfigureConnectedAnchor = true;
    /// The connected body's local space (world space without one).
    Vector3 connectedAnchor;
    float breakForce = kUnlimitedForce;   ///< N
    float breakTorque = kUnlimitedForce;  ///< N·m
    /// Let the two linked bodies collide with each other.
    bool enableCollision = false;
    /// Kept for templates; the solver has no separate preprocessing pass.
    bool enablePreprocessing = true;

    ~Joint() override;

    /// Force (N) and torque (N·m) the joint applied to this body in the last step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The axis setup the joint frame is built from: primary = `axis`, secondary below.
    virtual Vector3 secondaryAxisForFrame() const;
    /// This joint's rows as the solver reads them each step.
    virtual void FillSettings(JointSettings& settings) const = 0;
    /// The world's record of this joint while it is registered.
    const JointRecord* record() const { return _record; }

private:
    friend struct PhysicsWorld::Impl;
    JointRecord* _record = nullptr;
};

} // namespace engine
