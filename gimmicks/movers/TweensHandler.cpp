#include "gimmicks/movers/TweensHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/NotSupportedError.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/movers/TweenBase.h"

REFLECT_COMPONENT(TweensHandler) {
    type.Field("Tweens", &TweensHandler::Tweens)
        .Field("killTween", &TweensHandler::killTween)
        .Field("isLoop", &TweensHandler::isLoop)
        .Field("index", &TweensHandler::index)
        .Field("isReverse", &TweensHandler::isReverse);
}

void TweensHandler::Start() {
    if (!Tweens.empty()) StartCoroutine(CoSequence());
}

void TweensHandler::Update() {
    if (!killTween) return;
    for (auto& tween : Tweens)
        if (tween) tween->KillTweenBehavior();
    killTween = false;
}

engine::Routine TweensHandler::CoSequence() {
    const int32_t count = int32_t(Tweens.size());
    while (index >= 0 && index < count) {
        TweenBase* tween = Tweens[size_t(index)];
        if (!tween) {
            GimmickUtil::LogMissing(*this, "TweensHandler", "Tweens[" + std::to_string(index) + "]");
            co_return;
        }
        try {
            if (isReverse) tween->ReverseTween();
            else tween->StartTween();
        } catch (const engine::NotSupportedError& error) {
            // A path tween cannot run backwards: the handler stops there.
            engine::Log::Error(std::string("[TweensHandler.CoSequence] ") + error.what());
            co_return;
        }
        // Tested once per frame from the next one on, so a tween that finishes at once still
        // takes a frame (and a looping list of such tweens cannot spin within one frame).
        engine::Ref<TweenBase> playing(tween);
        do co_yield nullptr;
        while (playing && !playing->isBehaviorFinished());
        index += isReverse ? -1 : 1;
        const bool inside = index >= 0 && index < count;
        if (!inside && isLoop) {
            isReverse = !isReverse;
            index = isReverse ? count - 1 : 0;
        }
        if (Data::game && Data::game->editorRun) engine::Log::Info("[TweensHandler.CoSequence] index:" + std::to_string(index));
        if (!inside && !isLoop) co_return;
    }
}
