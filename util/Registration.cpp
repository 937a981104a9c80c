// Component types of the utilities: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "util/CapsuleRenderer.h"
#include "util/LineGenerator.h"
#include "util/PerlinNoiseMesh.h"

namespace Tovik {
void RegisterUtilTypes() {
    REGISTER_COMPONENT(CapsuleRenderer);
}
} // namespace Tovik

void RegisterUtilModule() {
    REGISTER_COMPONENT(LineGenerator);
    REGISTER_COMPONENT(PerlinNoiseMesh);
    Tovik::RegisterUtilTypes();
}
