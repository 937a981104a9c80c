/*
 * Lists the three gains by name so the reflection system can reach them.
 */
#include "kit/pid/PidSettings.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

void PidSettings::Reflect(engine::FieldList<PidSettings>& fields) {
    fields.Field("kp", &PidSettings::kp).Field("ki", &PidSettings::ki).Field("kd", &PidSettings::kd);
}

} // namespace Tovik
