#include "engine/vcam/ImpulseListener.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/ImpulseManager.h"

namespace engine {

REFLECT_COMPONENT(ImpulseListener) {
    type.Field("gain", &ImpulseListener::gain).Field("rotationGain", &ImpulseListener::rotationGain);
}

void ImpulseListener::Apply(CameraState& state) {
    auto* impulses = scene().FindService<ImpulseManager>();
    if (!impulses) return;
    Vector3 offset = impulses->DisplacementAt(state.position) * gain;
    state.position += offset;
    if (rotationGain != 0) {
        Vector3 local = Quaternion::Inverse(state.rotation) * offset;
        state.rotation = state.rotation * Quaternion::Euler(-local.y * rotationGain, local.x * rotationGain, 0);
    }
}

} // namespace engine
