#include "kit/FpsView.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(FpsView) {}

} // namespace Tovik
