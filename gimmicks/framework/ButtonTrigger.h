#pragma once
#include "engine/core/Component.h"

/// A trigger volume that sets off the button function carried by whatever enters it (the
/// function is looked for on the entering collider's object, not on the trigger's).
class ButtonTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
