// Component types and resource loaders of the reflection module: one REGISTER_COMPONENT line per type.
#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RegisterReflectModule() {
    ComponentRegistry::Register<Transform>(nullptr);
    Template::RegisterLoader();
}

} // namespace engine
