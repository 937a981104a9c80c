#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSolver;
}

/// Plays a sound through Level.PlaySe when a rope of the level's particle solver tears, one of its
/// attachments lets go, or its particles hit a body hard (a ragdoll landing on a soft body).
class RopeSound final : public engine::Component {
public:
    /// The solver whose ropes it listens to; when null, the first one in the level.
    engine::Ref<engine::ParticleSolver> solver;
    std::string seName = "Swish";
    /// What sets the sound off: "tear" (a rope element parts), "break" (an attachment lets go) or
    /// "hit" (particles change a body's speed by more than the solver's hitSpeed).
    std::string on = "tear";
    float volume = 0;   ///< dB
    float interval = 0.15f;  ///< real seconds between two sounds

    /// Tears and breaks heard so far (tests).
    int played() const { return _played; }

    void Start() override;

private:
    void Play();
    int _played = 0;
    float _lastPlayed = -1e9f;
};
