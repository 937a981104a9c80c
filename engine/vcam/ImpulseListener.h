#pragma once
#include "engine/core/Component.h"
#include "engine/vcam/CameraState.h"

namespace engine {

/// On a virtual camera: adds the scene's live impulses, as felt at the camera, to the pose the
/// brain shows (the virtual camera's own transform stays unshaken).
class ImpulseListener : public Component {
public:
    float gain = 1;          ///< multiplies the felt offset
    float rotationGain = 0;  ///< degrees the view tilts toward the offset per world unit of it

    /// Adds the offset (and tilt) felt at `state.position` now.
    void Apply(CameraState& state);
};

} // namespace engine
