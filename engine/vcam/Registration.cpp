// Component types of the virtual-camera module: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/ImpulseListener.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/TargetGroup.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

void RegisterVcamModule() {
    REGISTER_COMPONENT(CameraBrain);
    REGISTER_COMPONENT(ImpulseListener);
    REGISTER_COMPONENT(ImpulseSource);
    REGISTER_COMPONENT(TargetGroup);
    REGISTER_COMPONENT(VirtualCamera);
}

} // namespace engine
