// Component types of the demo scenes: one REGISTER_COMPONENT line per type.
#include "app/demo/ShowcaseScene.h"
#include "engine/reflect/TypeRegistry.h"

namespace demo {

void RegisterDemoModule() {
    REGISTER_COMPONENT(ShowcaseAnimator);
}

} // namespace demo
