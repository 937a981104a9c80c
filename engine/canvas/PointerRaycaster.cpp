/*
 * Enabling a raycaster registers it with its scene's EventSystem; disabling removes it if that
 * service is found.
 */
#include "engine/canvas/PointerRaycaster.h"

#include "engine/canvas/EventSystem.h"
#include "engine/core/Scene.h"

namespace engine {

void PointerRaycaster::OnEnable() { scene().Service<EventSystem>().AddRaycaster(*this); }
void PointerRaycaster::OnDisable() {
    if (EventSystem* events = scene().FindService<EventSystem>()) events->RemoveRaycaster(*this);
}

} // namespace engine
