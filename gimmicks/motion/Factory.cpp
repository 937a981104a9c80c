#include "gimmicks/motion/Factory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/RigidbodyTweens.h"
#include "engine/tween/Tweens.h"

REFLECT_COMPONENT(Factory) {
    type.Field("down", &Factory::down)
        .Field("wait1", &Factory::wait1)
        .Field("up", &Factory::up)
        .Field("wait2", &Factory::wait2)
        .Field("distance", &Factory::distance)
        .Field("ease", &Factory::ease)
        .Field("pusher", &Factory::pusher);
}

void Factory::Start() {
    interval = down + wait1 + up + wait2;
    // The first stamp starts in the first frame.
    timer = interval;
}

void Factory::Update() {
    timer += engine::Time::deltaTime;
    if (timer <= interval) return;
    timer = 0;
    Stamp();
}

void Factory::Stamp() {
    if (!pusher) return;
    // A pusher with a body moves in the physics step, so it shoves what it lands on.
    engine::Rigidbody* body = pusher->GetComponent<engine::Rigidbody>();
    const float top = pusher->transform().position().y;
    auto move = [&](float y, float seconds) {
        return body ? engine::RigidbodyTweens::MoveY(*body, y, seconds) : engine::Tweens::MoveY(pusher->transform(), y, seconds);
    };
    engine::Tweens::Sequence()
        .Append(move(top - distance, down).SetEase(ease))
        .AppendInterval(wait1)
        .Append(move(top, up).SetEase(ease))
        .AppendInterval(wait2)
        .SetTarget(*pusher);
}
