#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class AudioListener;
class AudioSource;
class Scene;

/// The audio sources and listener of one scene. Once per frame, after LateUpdate, it advances
/// delayed starts, hands settings and positions to OpenAL, and mixes the engine-clocked outputs
/// up to the unscaled clock.
class AudioSystem final : public SceneService {
public:
    explicit AudioSystem(Scene& scene);

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);
    /// The enabled listener, or null.
    AudioListener* listener() const;

    /// The frame hook: Tick every source and the listener, then mix.
    void PostLateUpdate() override;

private:
    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioListener>> _listeners;
};

} // namespace engine
