/*
 * Switches the strength of a rope attachment between a held and a flying ragdoll. StartLevel looks
 * up the attachment and starts CoHold only when everything it needs is there. CoHold then
 * alternates between two waits, one for a grab and one for a fast release, and sets the threshold
 * after each. The loop ends when the attachment is gone.
 */
#include "gimmicks/levelevents/LevelEventPachinko.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/PlayerHand.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(LevelEventPachinko) {
    type.Base<LevelEvent>()
        .Field("playerHand", &LevelEventPachinko::playerHand)
        .Field("rope", &LevelEventPachinko::rope)
        .Field("grabbingBreakTreashold", &LevelEventPachinko::grabbingBreakTreashold)
        .Field("releaseBreakTreashold", &LevelEventPachinko::releaseBreakTreashold)
        .Field("ragdoleRootRb", &LevelEventPachinko::ragdoleRootRb)
        .Field("breakSpeed", &LevelEventPachinko::breakSpeed);
}

void LevelEventPachinko::StartLevel() {
    constexpr const char* kType = "LevelEventPachinko";
    // The checks stop at the first missing item, so only that one is logged.
    if (!rope) return GimmickUtil::LogMissing(*this, kType, "rope");
    _attachment = rope->GetComponentInChildren<engine::ParticleAttachment>();
    if (!_attachment) return GimmickUtil::LogMissing(*this, kType, "attachment (a ParticleAttachment on the rope)");
    if (!playerHand) return GimmickUtil::LogMissing(*this, kType, "playerHand");
    if (!ragdoleRootRb) return GimmickUtil::LogMissing(*this, kType, "ragdoleRootRb");
    StartCoroutine(CoHold());
}

engine::ParticleAttachment* LevelEventPachinko::attachment() const { return _attachment.get(); }

bool LevelEventPachinko::Held() const { return playerHand && playerHand->target; }

bool LevelEventPachinko::FliesFree() const {
    // Letting go is not enough: at exactly `breakSpeed` or slower, the ragdoll does not yet count
    // as free.
    return !Held() && ragdoleRootRb && ragdoleRootRb->velocity().magnitude() > breakSpeed;
}

// Returns either because the condition holds or because the attachment is gone, so the caller has
// to test `_attachment` before using it.
engine::Routine LevelEventPachinko::CoWaitUntil(bool (LevelEventPachinko::*condition)() const) {
    // Tested once per frame; gives up with the attachment (it snapped or went).
    while (_attachment && !(this->*condition)()) co_yield nullptr;
}

engine::Routine LevelEventPachinko::CoHold() {
    for (;;) {
        co_yield CoWaitUntil(&LevelEventPachinko::Held);
        if (!_attachment) co_return;
        // Until the first grab, the attachment keeps the threshold it came with.
        _attachment->breakThreshold = grabbingBreakTreashold;
        engine::Log::Info("Grab");
        // A ragdoll let go slowly and grabbed again stays in this wait, with the high threshold
        // still set.
        co_yield CoWaitUntil(&LevelEventPachinko::FliesFree);
        if (!_attachment) co_return;
        // The lower threshold lasts until the next grab, when the loop raises it again.
        _attachment->breakThreshold = releaseBreakTreashold;
        engine::Log::Info("Release");
    }
}
