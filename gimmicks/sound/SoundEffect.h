#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"
#include "gimmicks/framework/LevelEvent.h"

class ActiveRagdoll;

/// Plays a named sound effect through Level.PlaySe when something happens in the level: a hard
/// contact on its object or on a ragdoll, a body entering its trigger, a joint break, a kill, or
/// the level's start. Contacts scale the sound by their force (quieter and a little higher for a
/// light touch); every trigger is held to one sound per `interval`, so a burst (a whole ragdoll
/// breaking in one step, a body bouncing) is heard once.
class SoundEffect : public LevelEvent {
public:
    /// What sets the sound off. Templates write the name in lower case ("contact", "break").
    enum class When {
        Contact,     ///< a contact on this object's colliders begins at `minForce` or more
        RagdollHit,  ///< a contact on any part of a ragdoll of the level begins at `minForce` or more
        Trigger,     ///< a body enters this object's trigger volume
        Break,       ///< a joint of a ragdoll of the level comes loose
        Kill,        ///< a ragdoll of the level is killed
        Start,       ///< the level starts
    };

    // ---- set in the template ----
    /// The effect's kind ("Hit", "Break"); its variants are chosen by the level.
    std::string seName;
    When on = When::Contact;
    /// N, contact force (impulse over the physics step) below which a contact is silent.
    float minForce = 60;
    /// N, contact force at and above which the effect plays at full volume.
    float fullForce = 900;
    /// dB at `minForce`; the level rises linearly in force to 0 dB at `fullForce`.
    float quietVolume = -16;
    /// Fraction of random pitch change either way, so repeats do not sound alike.
    float pitchSpread = 0.06f;
    /// Real seconds that must pass between two sounds of this component.
    float interval = 0.12f;

    /// Watches the ragdolls for RagdollHit, records the break count, plays at Start.
    void StartLevel() override;
    /// Notices breaks and kills.
    void ManualUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    /// Plays at once at `strength` 0..1 (1 full volume), unless within `interval` of the last.
    void Play(float strength = 1);
    /// 0..1: where `force` lies between `minForce` and `fullForce`; below 0 under `minForce`.
    float Strength(float force) const;

private:
    void OnContact(const engine::Collision& collision);
    int IntactJoints() const;
    double _lastPlayed = -1e9;  ///< Time::unscaledTime
    int _intactJoints = 0;
    std::vector<engine::Ref<ActiveRagdoll>> _ragdolls;  ///< the level's, at its start
    std::vector<engine::Ref<ActiveRagdoll>> _alive;     ///< those not yet seen killed
};

namespace engine {
/// SoundEffect::When is written by name in templates.
template <>
struct FieldCodec<SoundEffect::When> {
    static bool Read(const Json& j, SoundEffect::When& v, ReadContext& ctx);
    static Json Write(const SoundEffect::When& v);
};
} // namespace engine
