// Component types of the demo scenes: one REGISTER_COMPONENT line per type.
#include "app/demo/KitDemo.h"
#include "app/demo/ShowcaseScene.h"
#include "app/demo/SoftBodyDemo.h"
#include "engine/reflect/TypeRegistry.h"

namespace demo {

void RegisterDemoModule() {
    REGISTER_COMPONENT(KitDemoDirector);
    REGISTER_COMPONENT(ShowcaseAnimator);
    REGISTER_COMPONENT(SoftBodyDemoDirector);
}

} // namespace demo
