/*
 * Turns level happenings into rate-limited sounds. StartLevel records the ragdolls and their
 * intact joints and, for RagdollHit, hangs watchers on the body parts; it must run before
 * ManualUpdate, which finds breaks and kills by comparing against that record. Contacts, the
 * object's own or a watcher's, go through OnContact, which turns impulse into force and force into
 * strength. All routes end in Play, which enforces `interval` and sets volume and pitch.
 */
#include "gimmicks/sound/SoundEffect.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/Player.h"
#include "gimmicks/framework/RigidbodyEvent.h"

REFLECT_COMPONENT(SoundEffect) {
    type.Base<LevelEvent>()
        .Field("seName", &SoundEffect::seName)
        .Field("on", &SoundEffect::on)
        .Field("minForce", &SoundEffect::minForce)
        .Field("fullForce", &SoundEffect::fullForce)
        .Field("quietVolume", &SoundEffect::quietVolume)
        .Field("pitchSpread", &SoundEffect::pitchSpread)
        .Field("interval", &SoundEffect::interval);
}

namespace {

constexpr std::array<std::pair<SoundEffect::When, const char*>, 6> kWhenNames{{
    {SoundEffect::When::Contact, "contact"},
    {SoundEffect::When::RagdollHit, "ragdollHit"},
    {SoundEffect::When::Trigger, "trigger"},
    {SoundEffect::When::Break, "break"},
    {SoundEffect::When::Kill, "kill"},
    {SoundEffect::When::Start, "start"},
}};

// Pitch jitter; a generator of its own so sounds do not shift the game's random draws.
float Jitter() {
    // Xorshift maps zero to itself, so the seed must not be zero. The state is shared by all sound
    // effects and starts the same in each run.
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The remainder runs from 0 to 20000: 0 gives -1, 10000 gives 0 and 20000 gives 1.
    return float(state % 20001u) / 10000.0f - 1.0f;  // -1..1
}

std::vector<engine::Ref<ActiveRagdoll>> LevelRagdolls() {
    Level* level = Data::level.get();
    if (!level || !level->player) return {};
    return level->player->ragdolls;
}

} // namespace

namespace engine {

// Names must match exactly, case included. On failure `v` keeps its value, and the message lists
// every accepted name, since the loop has then passed them all.
bool FieldCodec<SoundEffect::When>::Read(const Json& j, SoundEffect::When& v, ReadContext& ctx) {
    std::string names;
    for (auto& [when, name] : kWhenNames) {
        if (j.is_string() && j.get<std::string>() == name) {
            v = when;
            return true;
        }
        names += std::string(names.empty() ? "" : ", ") + name;
    }
    ctx.Fail("expected one of " + names + ", got " + (j.is_string() ? "\"" + j.get<std::string>() + "\"" : DescribeJson(j)));
    return false;
}

Json FieldCodec<SoundEffect::When>::Write(const SoundEffect::When& v) {
    for (auto& [when, name] : kWhenNames)
        if (when == v) return name;
    return "contact";
}

} // namespace engine

int SoundEffect::IntactJoints() const {
    int count = 0;
    for (const auto& ragdoll : _ragdolls)
        if (ragdoll)
            for (const auto& joint : ragdoll->joints) count += joint && joint->joint ? 1 : 0;
    return count;
}

void SoundEffect::StartLevel() {
    if (Data::level && !seName.empty()) Data::level->PreloadSe(seName);
    _ragdolls = LevelRagdolls();
    // `_alive` shrinks as kills are noticed, while `_ragdolls` stays whole because joints of dead
    // ragdolls are still counted.
    _alive = _ragdolls;
    _intactJoints = IntactJoints();
    if (on == When::RagdollHit) {
        // The watchers live on the ragdoll's parts, which may outlive this component.
        engine::Ref<SoundEffect> self(this);
        for (auto& ragdoll : _ragdolls) {
            if (!ragdoll) continue;
            for (auto& joint : ragdoll->joints) {
                if (!joint || !joint->rigidbody) continue;
                auto* watcher = joint->rigidbody->gameObject().AddComponent<RigidbodyEvent>();
                watcher->onCollisionEnter = [self](const engine::Collision& collision) {
                    if (self && self->isActiveAndEnabled()) self->OnContact(collision);
                };
            }
        }
    }
    if (on == When::Start) Play();
}

void SoundEffect::ManualUpdate() {
    if (on == When::Break) {
        // Joints that really came loose, not break calls: a kill breaks every part again on each
        // deadly contact, and a dead ragdoll must not crack on for seconds.
        int intact = IntactJoints();
        // Several joints lost between two updates give one sound: a fall from 10 to 7 plays once,
        // and 7 becomes the new mark.
        if (intact < _intactJoints) Play();
        _intactJoints = intact;
    }
    if (on == When::Kill) {
        bool killed = false;
        // Removing a killed ragdoll makes its kill count once; one that was destroyed is dropped
        // without a sound.
        std::erase_if(_alive, [&killed](const engine::Ref<ActiveRagdoll>& ragdoll) {
            if (!ragdoll) return true;
            killed |= ragdoll->killed;
            return ragdoll->killed;
        });
        if (killed) Play();
    }
}

void SoundEffect::OnCollisionEnter(const engine::Collision& collision) {
    if (on == When::Contact) OnContact(collision);
}

void SoundEffect::OnTriggerEnter(engine::Collider& other) {
    if (on == When::Trigger) Play();
}

float SoundEffect::Strength(float force) const {
    // With the defaults 60 and 900, a force of 59 gives -1 (silent), 60 gives 0 and 480 gives 420
    // / 840 = 0.5.
    if (force < minForce) return -1;
    // Without a real range the division below could be by zero, so each contact that reaches
    // `minForce` plays at full strength.
    if (!(fullForce > minForce)) return 1;
    return std::clamp((force - minForce) / (fullForce - minForce), 0.0f, 1.0f);
}

void SoundEffect::OnContact(const engine::Collision& collision) {
    const float dt = engine::Time::fixedDeltaTime;
    // The step length is the divisor that turns impulse into mean force: 9.6 N·s over 0.02 s is
    // 480 N. A zero step has no such force.
    if (!(dt > 0)) return;
    float strength = Strength(collision.impulse.magnitude() / dt);
    if (strength >= 0) Play(strength);
}

void SoundEffect::Play(float strength) {
    Level* level = Data::level.get();
    if (!level || seName.empty()) return;
    double now = engine::Time::unscaledTime;
    if (now - _lastPlayed < interval) return;
    _lastPlayed = now;
    strength = std::clamp(strength, 0.0f, 1.0f);
    // With `quietVolume` -16, strength 0 gives -16 dB and a base pitch of 1.04, 0.5 gives -8 dB
    // and 1, and 1 gives 0 dB and 0.96. A `pitchSpread` of 0.06 then scales the pitch by 0.94 to
    // 1.06.
    float volume = quietVolume * (1 - strength);
    // A light touch sounds a little higher than a full blow.
    float pitch = (1 + 0.08f * (0.5f - strength)) * (1 + pitchSpread * Jitter());
    level->PlaySe(seName, volume, pitch);
}
