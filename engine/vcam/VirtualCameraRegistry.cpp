/*
 * Lists virtual cameras with a rising order number and scans the list on each call to Live, so a
 * priority changed at run time counts at the next call.
 */
#include "engine/vcam/VirtualCameraRegistry.h"

#include <algorithm>

#include "engine/vcam/VirtualCamera.h"

namespace engine {

void VirtualCameraRegistry::Add(VirtualCamera& camera) {
    // Adding a camera again replaces its entry, so it is never listed twice and takes the newest
    // order, which wins ties.
    Remove(camera);
    _cameras.push_back({&camera, _nextOrder++});
}

void VirtualCameraRegistry::Remove(const VirtualCamera& camera) {
    // Also drops entries whose camera is gone.
    std::erase_if(_cameras, [&](const Entry& e) { return !e.camera || e.camera.get() == &camera; });
}

VirtualCamera* VirtualCameraRegistry::Live() const {
    const Entry* best = nullptr;
    for (const Entry& e : _cameras) {
        VirtualCamera* camera = e.camera.get();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        if (!best || camera->priority > best->camera->priority ||
            (camera->priority == best->camera->priority && e.enabledOrder > best->enabledOrder))
            best = &e;
    }
    return best ? best->camera.get() : nullptr;
}

} // namespace engine
