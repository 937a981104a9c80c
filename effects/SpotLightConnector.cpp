/*
 * Logs a line when a joint breaks; the break force is ignored.
 */
#include "effects/SpotLightConnector.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(SpotLightConnector) {}

void SpotLightConnector::OnJointBreak(float) { engine::Log::Info("[SpotLightConnector] Joint broken!"); }
