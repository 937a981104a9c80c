#include "kit/HiddenCommand.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(HiddenCommand) { type.Field("password", &HiddenCommand::password); }

} // namespace Tovik
