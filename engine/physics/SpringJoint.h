#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// Keeps the anchors between `minDistance` and `maxDistance` apart with a spring; turning is free.
class SpringJoint final : public Joint {
public:
    float spring = 10;          ///< N/m
    float damper = 0.2f;        ///< N·s/m
    float minDistance = 0;      ///< world units
    float maxDistance = 0;      ///< world units
    float tolerance = 0.025f;   ///< world units of slack before the spring acts

protected:
    void FillSettings(JointSettings& settings) const override;
};

} // namespace engine
