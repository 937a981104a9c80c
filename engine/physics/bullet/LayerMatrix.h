#pragma once
#include <cstdint>

namespace engine {

/// Bit j of LayerCollisionMask(i) is set when layers i and j may touch. Kept by Physics.
uint32_t LayerCollisionMask(int layer);
/// Bumped on every change, so that worlds can recheck their pairs.
uint32_t LayerMatrixVersion();

} // namespace engine
