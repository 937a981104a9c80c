#include "engine/canvas/CanvasDraw.h"

#include "engine/canvas/UiDrawList.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

bool CanvasDraw::Available() { return GraphicsDevice::available(); }

void CanvasDraw::Draw(const UiDrawList& list, Vector2 screenSize) {
    // The renderer's screen-space batch is not wired yet; until it is the overlay is laid out and
    // hit-tested but not drawn.
    (void)list;
    (void)screenSize;
}

} // namespace engine
