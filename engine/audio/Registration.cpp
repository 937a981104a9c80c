// Component types and resource loaders of the audio module: one REGISTER_COMPONENT line per type.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RegisterAudioModule() {
    AudioClip::RegisterLoader();
    REGISTER_COMPONENT(AudioListener);
    REGISTER_COMPONENT(AudioSource);
}

} // namespace engine
