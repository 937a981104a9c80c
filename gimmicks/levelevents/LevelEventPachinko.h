#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class GameObject;
class ParticleAttachment;
class Rigidbody;
}  // namespace engine
class PlayerHand;

/// A ragdoll on a rope: while the player holds it the rope's end attachment holds hard; once it
/// is let go and flies faster than `breakSpeed`, the attachment may snap at the lower threshold.
/// Without the attachment (or the hand, or the root body) the event stays off and says so.
class LevelEventPachinko : public LevelEvent {
public:
    engine::Ref<PlayerHand> playerHand;
    /// The object carrying the rope's end attachments; the first one found is used.
    engine::Ref<engine::GameObject> rope;
    float grabbingBreakTreashold = 30000;  ///< N, while the ragdoll is held
    float releaseBreakTreashold = 10000;   ///< N, once it flies free
    engine::Ref<engine::Rigidbody> ragdoleRootRb;
    float breakSpeed = 100;                ///< m/s of the root body that counts as flying free

    void StartLevel() override;

    /// The attachment the event drives (null before StartLevel or when the template lacks one).
    engine::ParticleAttachment* attachment() const;

private:
    engine::Routine CoHold();
    engine::Routine CoWaitUntil(bool (LevelEventPachinko::*condition)() const);
    bool Held() const;
    bool FliesFree() const;
    engine::Ref<engine::ParticleAttachment> _attachment;
};
