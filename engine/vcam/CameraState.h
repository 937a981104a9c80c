#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// What a virtual camera asks of the real one for a frame: world pose and lens.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;  ///< degrees, vertical
};

} // namespace engine
