/*
 * Runs a scene's audio once per frame: PostLateUpdate ticks the listener, then the sources, and
 * asks for the mix last, so that it hears this frame's positions, settings and delayed starts.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(Scene&) {}

namespace {
template <class T>
void Add(std::vector<Ref<T>>& list, T& item) {
    // A second entry would tick the source twice a frame and run its delay down at double speed.
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
    // Also sweeps out references whose object is gone.
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || r.get() == nullptr; });
}
} // namespace

void AudioSystem::Register(AudioSource& source) { Add(_sources, source); }
void AudioSystem::Unregister(AudioSource& source) { Remove(_sources, source); }
void AudioSystem::Register(AudioListener& listener) { Add(_listeners, listener); }
void AudioSystem::Unregister(AudioListener& listener) { Remove(_listeners, listener); }

AudioListener* AudioSystem::listener() const {
    // The first enabled listener in order of registration wins; others are ignored.
    for (auto& l : _listeners)
        if (AudioListener* found = l.get(); found && found->isActiveAndEnabled()) return found;
    return nullptr;
}

void AudioSystem::PostLateUpdate() {
    if (AudioListener* l = listener()) l->Tick();
    // A source may start or stop others from its Tick; walk a copy.
    auto sources = _sources;
    for (auto& ref : sources)
        if (AudioSource* s = ref.get()) s->Tick(Time::unscaledDeltaTime);
    AudioDevice::MixUntil(Time::unscaledTime);
}

} // namespace engine
