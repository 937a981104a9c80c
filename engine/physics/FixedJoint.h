#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// Holds two bodies (or a body and the world) in their rest placement.
class FixedJoint final : public Joint {
protected:
    void FillSettings(JointSettings& settings) const override;
};

} // namespace engine
