#include "kit/DebugMenuBase.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(DebugMenuBase) {}

} // namespace Tovik
