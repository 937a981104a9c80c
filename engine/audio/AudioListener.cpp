/*
 * Passes the listening object's position and facing to OpenAL whenever the audio service ticks it;
 * the volume is kept by AudioDevice and so is shared by the whole process.
 */
#include "engine/audio/AudioListener.h"

#include <AL/al.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(AudioListener) {}

float AudioListener::volume() { return AudioDevice::masterVolume(); }
void AudioListener::SetVolume(float volume) { AudioDevice::SetMasterVolume(volume); }

void AudioListener::Tick() {
    if (!AudioDevice::isOpen()) return;
    // OpenAL is right-handed, looking down -z: mirror z.
    Vector3 p = transform().position();
    Vector3 f = transform().forward();
    Vector3 u = transform().up();
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    // The forward vector comes first, then up. World forward (0, 0, 1) becomes (0, 0, -1), the way
    // OpenAL faces by default.
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioListener::OnEnable() { scene().Service<AudioSystem>().Register(*this); }

void AudioListener::OnDisable() {
    if (AudioSystem* system = scene().FindService<AudioSystem>()) system->Unregister(*this);
}

} // namespace engine
