#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/vcam/CameraState.h"

namespace engine {

/// A camera placement that a CameraBrain shows while it is the live one (the highest `priority`
/// among the active virtual cameras of the scene; on a tie, the one enabled last).
///
/// Each frame it is live it computes where the camera should be (`body`), moves its own transform
/// there through the damping, and turns to face `lookAt` when that is set. The shake of an
/// ImpulseListener on the same object is added by the brain, not to this transform, so damping
/// never carries it.
class VirtualCamera : public Component {
public:
    enum class BodyMode {
        None = 0,        ///< stays where its transform is
        Follow = 1,      ///< `follow`'s position plus `followOffset`
        /// Frames the TargetGroup on `follow` (or `follow` alone): keeps the current forward
        /// direction and moves along it until the group's bounding sphere spans
        /// `groupFramingSize` of the screen in its narrower direction.
        FrameGroup = 2,
    };

    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    BodyMode body = BodyMode::None;
    Vector3 followOffset{0, 0, -10};  ///< world units, for BodyMode::Follow
    /// Fraction of the screen, in its narrower direction, that the group's bounding sphere spans (0..1].
    float groupFramingSize = 0.8f;
    float minimumDistance = 1;     ///< world units from the group's centre, for BodyMode::FrameGroup
    float maximumDistance = 5000;  ///< world units
    /// Seconds to cover 99% of the way to the wanted position, per camera axis (right, up,
    /// forward); 0 follows at once.
    Vector3 damping{1, 1, 1};
    float fieldOfView = 60;  ///< degrees, vertical
    /// Screens narrower than this width/height keep the horizontal view they would have at it:
    /// the vertical field of view widens, so a scene framed for a 9:16 phone is not cut at the
    /// sides of a taller one. 0: the vertical field of view is kept whatever the screen.
    float minimumAspect = 0;

    /// The vertical field of view (degrees) used on a screen of `aspect` (width / height).
    float EffectiveFieldOfView(float aspect) const;

    /// The pose computed by the last UpdateState.
    const CameraState& state() const { return _state; }
    /// Computes this frame's pose for a screen of `aspect` (width / height) and moves the
    /// transform to it. The first update after enabling (or InvalidateState) goes straight there.
    const CameraState& UpdateState(float deltaTime, float aspect);
    /// The next update places the camera without damping (after a cut or a teleport of the targets).
    void InvalidateState() { _stateValid = false; }
    /// Where BodyMode::FrameGroup would put the camera, with no damping.
    Vector3 FramingPosition(float aspect) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 WantedPosition(float aspect) const;

    CameraState _state;
    bool _stateValid = false;
};

} // namespace engine
