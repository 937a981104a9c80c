#pragma once
#include "engine/core/Component.h"

/// A goal volume: any body entering its trigger clears the running level.
class LevelGoal : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
