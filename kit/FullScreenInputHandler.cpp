/*
 * Answers the EventSystem's pointer query with a hit on one fixed receiver, whatever lies under
 * the pointer. The same call stores the pointer position, so the two position getters change only
 * when a raycast lands on the screen.
 */
#include "kit/FullScreenInputHandler.h"

#include <algorithm>

#include "engine/canvas/PointerEventData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Tovik {

REFLECT_COMPONENT(FullScreenInputHandler) {
    type.Field("attachedCamera", &FullScreenInputHandler::attachedCamera)
        .Field("receiver", &FullScreenInputHandler::receiver)
        .Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
}

engine::Camera* FullScreenInputHandler::eventCamera() const { return attachedCamera.get(); }

void FullScreenInputHandler::Raycast(const engine::PointerEventData& eventData, std::vector<Hit>& resultAppendList) {
    int width = engine::Device::screenWidth(), height = engine::Device::screenHeight();
    engine::Vector2 p = eventData.position;
    // Written as a negated range so that a NaN coordinate is rejected too. A zero width or height
    // also fails here, which keeps the division below from dividing by zero.
    if (!(p.x >= 0 && p.x < float(width) && p.y >= 0 && p.y < float(height))) return;
    Hit hit;
    hit.gameObject = receiver;
    hit.module = this;
    hit.distance = distanceFromCamera;
    hit.index = int(resultAppendList.size());
    // Without a camera the world position and normal keep the defaults of Hit.
    if (engine::Camera* camera = attachedCamera.get()) {
        engine::Vector3 forward = camera->transform().forward();
        hit.worldPosition = camera->transform().position() + forward * distanceFromCamera;
        hit.worldNormal = -forward;
    }
    hit.screenPosition = p;
    resultAppendList.push_back(hit);
    _screenPosition = p;
    // On a 1080 × 1920 screen, (540, 960) becomes (0.5, 0.89).
    _normalizedScreenPosition = p / float(std::min(width, height));
}

} // namespace Tovik
