#include "kit/GdprDialog.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(GdprDialog) { type.Field("stopTime", &GdprDialog::stopTime); }

engine::Routine GdprDialog::CoShow() {
    while (!accepted) co_yield nullptr;
}

} // namespace Tovik
