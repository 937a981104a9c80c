#pragma once
#include "engine/core/Component.h"

/// Reports a joint breaking on its object (a lamp hung from a joint).
class SpotLightConnector : public engine::Component {
public:
    void OnJointBreak(float breakForce) override;
};
