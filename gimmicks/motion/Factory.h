#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {
class GameObject;
}

/// A press: every `interval` seconds it stamps its pusher down by `distance` and lifts it back.
class Factory : public engine::Component {
public:
    float down = 0.2f;   ///< s the stroke down takes
    float wait1 = 0.2f;  ///< s the pusher stays down
    float up = 0.6f;     ///< s the stroke up takes
    float wait2 = 0.2f;  ///< s it rests at the top
    float interval = 0;  ///< s from one stamp to the next (computed at start)
    float timer = 0;     ///< s since the last stamp began
    float distance = 0;  ///< how far the pusher goes down
    engine::Ease ease = engine::Ease::Unset;
    engine::Ref<engine::GameObject> pusher;

    void Start() override;
    void Update() override;

private:
    void Stamp();
};
