#pragma once
#include <vector>

#include "engine/canvas/PointerEventData.h"
#include "engine/core/Component.h"

namespace engine {

class Camera;

/// A source of pointer hits besides the canvases' graphics, such as a receiver of every touch on
/// the screen. While enabled, the scene's EventSystem asks it for each pointer it routes; a
/// graphic under the pointer still takes the pointer first, else the nearest raycaster hit does
/// (of equal distances, the one asked first).
class PointerRaycaster : public Component {
public:
    /// Appends this raycaster's hits for the pointer at `eventData.position` (screen pixels).
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    /// The camera its hits are seen through; null for none.
    virtual Camera* eventCamera() const { return nullptr; }

    /// Joins the scene's EventSystem.
    void OnEnable() override;
    /// Leaves it.
    void OnDisable() override;
};

} // namespace engine
