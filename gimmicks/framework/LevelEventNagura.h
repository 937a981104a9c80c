#pragma once
#include "gimmicks/framework/EffectLevelEvent.h"

namespace engine {
struct Collision;
}

/// Deadly touch with a hit effect: the first contact of the first ragdoll with an object named
/// exactly "SetBreak" places one effect copy at the contact point; the end of any such contact
/// breaks the ragdoll apart, as TouchDeath does.
class LevelEventNagura : public EffectLevelEvent {
public:
    /// Deactivates the effect object and watches every part of the first ragdoll.
    void StartLevel() override;

protected:
    /// Called by the part watchers, inside the physics step.
    virtual void OnPartCollisionEnter(const engine::Collision& collision);
    virtual void OnPartCollisionStay(const engine::Collision&) {}
    void OnPartCollisionExit(const engine::Collision& collision);
    /// The routine started on the first deadly contact.
    virtual engine::Routine CoEffect() { return CoEffectOnce(); }
    /// Whether the watchers forward continuing contacts.
    virtual bool WatchesStay() const { return false; }
};
