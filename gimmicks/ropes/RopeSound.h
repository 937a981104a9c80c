#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleRope;
class ParticleSolver;
}

/// Plays a sound through Level.PlaySe when a rope of the level's particle solver tears, one of its
/// attachments lets go, a rope takes a heavy load (it creaks), or particles hit a body hard (a
/// ragdoll landing on a soft body or a rope bridge).
class RopeSound final : public engine::Component {
public:
    /// The solver whose ropes it listens to; when null, the first one in the level.
    engine::Ref<engine::ParticleSolver> solver;
    std::string seName = "rope_tear";
    /// What sets the sound off: "tear" (a rope element parts), "break" (an attachment lets go),
    /// "strain" (an element of a rope comes to carry more than `force`) or "hit" (particles change
    /// a body's speed by more than the solver's hitSpeed).
    std::string on = "tear";
    float volume = 0;   ///< dB
    float interval = 0.15f;  ///< real seconds between two sounds
    /// N, "strain": the load at which a rope creaks; it creaks again once the load has fallen
    /// below three quarters of it and risen again.
    float force = 600;

    /// Sounds played so far (tests).
    int played() const { return _played; }

    void Start() override;
    void FixedUpdate() override;

private:
    void Play();
    std::vector<engine::Ref<engine::ParticleRope>> _ropes;  ///< "strain": the ropes it watches
    bool _straining = false;
    int _played = 0;
    float _lastPlayed = -1e9f;
};
