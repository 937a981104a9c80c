#include "kit/SoundManager.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(SoundManager) {}

} // namespace Tovik
