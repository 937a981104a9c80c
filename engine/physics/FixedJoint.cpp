/*
 * Locks the linear and angular axes of the settings it is given, leaving drives and motor as the
 * caller passed them.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/bullet/JointSettings.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(FixedJoint) { type.Base<Joint>(); }

void FixedJoint::FillSettings(JointSettings& s) const {
    for (auto& m : s.linear) m = JointSettings::Motion::Locked;
    for (auto& m : s.angular) m = JointSettings::Motion::Locked;
}

} // namespace engine
