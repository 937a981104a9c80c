#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class GameObject;
struct PointerEventData;
} // namespace engine

namespace Tovik {

/// A raycaster that hands every pointer on the screen to one receiver object, so a product can
/// take touches anywhere without a full-screen graphic. It also keeps the last pointer position.
class FullScreenInputHandler : public engine::Component {
public:
    /// One hit, as a UI event system sorts and delivers them.
    struct Hit {
        engine::Ref<engine::GameObject> gameObject;
        const FullScreenInputHandler* module = nullptr;
        float distance = 0;
        int index = 0;
        int depth = 0;
        int sortingLayer = 0;
        int sortingOrder = 0;
        engine::Vector3 worldPosition;
        engine::Vector3 worldNormal;
        engine::Vector2 screenPosition;
    };

    engine::Ref<engine::Camera> attachedCamera;   ///< also its event camera
    engine::Ref<engine::GameObject> receiver;     ///< takes every pointer on the screen
    float distanceFromCamera = 1;

    engine::Vector2 ScreenPosition() const { return _screenPosition; }
    /// The pointer position over the shorter screen side in pixels.
    engine::Vector2 NormalizedScreenPosition() const { return _normalizedScreenPosition; }
    engine::Camera* eventCamera() const;

    /// Appends one hit for `receiver` when the pointer lies on the screen and records the position;
    /// a pointer off the screen (or a screen without size) adds nothing and changes nothing.
    void Raycast(const engine::PointerEventData& eventData, std::vector<Hit>& resultAppendList);
    /// Feeds the current mouse or finger position through Raycast, so the positions follow the
    /// pointer where no event system asks.
    void Update() override;

private:
    engine::Vector2 _screenPosition, _normalizedScreenPosition;
    std::vector<Hit> _scratch;
};

} // namespace Tovik
