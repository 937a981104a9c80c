#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class VirtualCamera;

/// On the object of a real camera: each LateUpdate, after the game's own LateUpdate callbacks
/// (execution order 1000) have moved the targets, it takes the live virtual camera of the scene,
/// lets it compute its pose, adds the shake of its ImpulseListener, and places this object there.
/// The field of view goes to the Camera on this object when there is one. With no virtual camera
/// enabled it leaves the camera alone.
class CameraBrain : public Component {
public:
    static constexpr int executionOrder = 1000;

    /// The virtual camera shown by the last update, or null.
    VirtualCamera* activeVirtualCamera() const { return _active.get(); }
    /// Field of view (vertical degrees) of the last update.
    float fieldOfView() const { return _fieldOfView; }
    /// Applies the live virtual camera for a frame of `deltaTime` seconds; LateUpdate calls it
    /// with the scaled frame time.
    void UpdateCamera(float deltaTime);

    void LateUpdate() override;

private:
    Ref<VirtualCamera> _active;
    float _fieldOfView = 60;
};

} // namespace engine
