// Component types and resource loaders of the animation module: one REGISTER_COMPONENT line per type.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RegisterAnimModule() {
    AnimationClip::RegisterLoader();
    AnimatorController::RegisterLoader();
    REGISTER_COMPONENT(Animator);
}

} // namespace engine
