#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSolver;
}

/// Plays a sound through Level.PlaySe when a rope of the level's particle solver tears or one of
/// its attachments lets go.
class RopeSound final : public engine::Component {
public:
    /// The solver whose ropes it listens to; when null, the first one in the level.
    engine::Ref<engine::ParticleSolver> solver;
    std::string seName = "Swish";
    /// What sets the sound off: "tear" (a rope element parts) or "break" (an attachment lets go).
    std::string on = "tear";
    float volume = 0;   ///< dB

    /// Tears and breaks heard so far (tests).
    int played() const { return _played; }

    void Start() override;

private:
    void Play();
    int _played = 0;
};
