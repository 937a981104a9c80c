/*
 * Hands a position, a velocity and this component's definition to the scene's ImpulseManager. The
 * forms of GenerateImpulse only fill in defaults and end in GenerateImpulseAt; the source keeps no
 * record of what it started.
 */
#include "engine/vcam/ImpulseSource.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/ImpulseManager.h"

namespace engine {

REFLECT_COMPONENT(ImpulseSource) {
    type.Field("definition", &ImpulseSource::definition).Field("defaultVelocity", &ImpulseSource::defaultVelocity);
}

void ImpulseSource::GenerateImpulse(const Vector3& velocity) { GenerateImpulseAt(transform().position(), velocity); }

void ImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
    scene().Service<ImpulseManager>().Add(position, velocity, definition);
}

} // namespace engine
