#pragma once
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"

/// A goal volume for one body part: the level is cleared when that part of any ragdoll enters
/// this object's trigger.
class PlayerClear : public engine::Component {
public:
    /// The part that clears the level.
    engine::HumanBodyBones bone = engine::HumanBodyBones::Hips;

    void OnTriggerEnter(engine::Collider& other) override;
};
