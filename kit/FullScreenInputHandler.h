#pragma once
#include <vector>

#include "engine/canvas/PointerRaycaster.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace Tovik {

/// A raycaster that hands every pointer on the screen to one receiver object, so a product can
/// take touches anywhere without a full-screen graphic: the scene's EventSystem asks it for every
/// pointer, and a pointer over no canvas graphic goes to `receiver` (its down, up, click and drag
/// handlers). It also keeps the last pointer position.
class FullScreenInputHandler : public engine::PointerRaycaster {
public:
    /// One hit, as the EventSystem ranks and delivers them.
    using Hit = engine::RaycastResult;

    engine::Ref<engine::Camera> attachedCamera;   ///< also its event camera
    engine::Ref<engine::GameObject> receiver;     ///< takes every pointer on the screen
    float distanceFromCamera = 1;

    engine::Vector2 ScreenPosition() const { return _screenPosition; }
    /// The pointer position over the shorter screen side in pixels.
    engine::Vector2 NormalizedScreenPosition() const { return _normalizedScreenPosition; }
    engine::Camera* eventCamera() const override;

    /// Appends one hit for `receiver` when the pointer lies on the screen and records the position;
    /// a pointer off the screen (or a screen without size) adds nothing and changes nothing.
    void Raycast(const engine::PointerEventData& eventData, std::vector<Hit>& resultAppendList) override;

private:
    engine::Vector2 _screenPosition, _normalizedScreenPosition;
};

} // namespace Tovik
