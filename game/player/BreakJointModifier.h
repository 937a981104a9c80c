#pragma once
#include "engine/core/Component.h"

/// Per-object tuning of how hard joints break against it. Data only: nothing reads it yet.
class BreakJointModifier : public engine::Component {
public:
    float breakForceScale = 1;
    float addForceScale = 0;
};
