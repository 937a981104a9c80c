#include "gimmicks/motion/Factory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/RigidbodyTweens.h"
#include "engine/tween/Tweens.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Factory) {
    // A stroke or pause cannot take negative time; a day is more than any level lasts.
    constexpr double kLongest = 86400;
    type.Field("down", &Factory::down)
        .Range(0, kLongest)
        .Field("wait1", &Factory::wait1)
        .Range(0, kLongest)
        .Field("up", &Factory::up)
        .Range(0, kLongest)
        .Field("wait2", &Factory::wait2)
        .Range(0, kLongest)
        .Field("distance", &Factory::distance)
        .Field("ease", &Factory::ease)
        .Field("pusher", &Factory::pusher);
}

void Factory::Start() {
    if (!pusher) GimmickUtil::LogMissing(*this, "Factory", "pusher");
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
