/*
 * Registers the joint's five fields and copies them, clamped, into a JointSettings record with the
 * distance spring switched on.
 */
#include "engine/physics/SpringJoint.h"

#include <algorithm>

#include "engine/physics/bullet/JointSettings.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(SpringJoint) {
    type.Base<Joint>()
        .Field("spring", &SpringJoint::spring).Range(0, kMaxSpring)
        .Field("damper", &SpringJoint::damper).Range(0, kMaxSpring)
        .Field("minDistance", &SpringJoint::minDistance)
        .Field("maxDistance", &SpringJoint::maxDistance)
        .Field("tolerance", &SpringJoint::tolerance);
}

void SpringJoint::FillSettings(JointSettings& s) const {
    s.distanceSpring = true;
    // The two distances may come in either order: minDistance 3 with maxDistance 1 gives 1 and 3
    // here. A negative distance becomes 0.
    s.minDistance = std::max(0.0f, std::min(minDistance, maxDistance));
    s.maxDistance = std::max(0.0f, std::max(minDistance, maxDistance));
    s.tolerance = std::max(0.0f, tolerance);
    s.spring = std::max(0.0f, spring);
    s.damper = std::max(0.0f, damper);
}

} // namespace engine
