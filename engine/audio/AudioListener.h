#pragma once
#include "engine/core/Component.h"

namespace engine {

/// The ears of the scene: placed sounds are heard from this object's position and facing.
/// One per scene (the camera usually carries it); with none, placed sounds are heard from the origin.
class AudioListener final : public Component {
public:
    /// Master volume of everything heard, 0..1.
    static float volume();
    static void SetVolume(float volume);

    /// Hands the position and facing to OpenAL; the audio service calls it each frame.
    void Tick();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
