#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A joint that turns only about `axis`, optionally limited, sprung or motor-driven.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;
    bool useSpring = false;
    JointSpring spring;

    /// Current angle about the axis from the rest pose, degrees (-180..180).
    float angle() const;
    /// Current turning speed about the axis, degrees per second.
    float velocity() const;

protected:
    void FillSettings(JointSettings& settings) const override;
};

} // namespace engine
