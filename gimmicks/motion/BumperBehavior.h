#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

/// A bumper: kicks what hits it away from its centre and swells once; hits while it swells are
/// ignored.
class BumperBehavior : public engine::Component {
public:
    float reflectPower = 0;                         ///< N·s
    engine::Ref<engine::Rigidbody> targetRigidbody;  ///< kicked in place of the hitting body; may be absent
    float scaleAmount = 0;
    float scaleDuration = 0;  ///< s for one swell (it shrinks back in as long)
    bool isScaling = false;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
