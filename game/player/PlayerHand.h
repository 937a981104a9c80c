#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/player/PlayerHandTarget.h"

namespace engine {
class LineRenderer;
class SpringJoint;
}  // namespace engine

/// The grab hand: holds one grabbable body and, once per physics step, pulls it toward the finger
/// point on the play plane with a PID controller on the distance, drawing a line between the two.
class PlayerHand : public engine::Component {
public:
    // ---- set in the template ----
    /// Apply the PID pull force.
    bool usePid = false;
    /// Draw a two-point line from the held body to the finger point.
    bool useLine = false;
    /// Gains of the pull: N per world unit of distance, of integrated distance (per s), and of
    /// distance change (per 1/s).
    float pGain = 1;
    float iGain = 0.1f;
    float dGain = 0.1f;
    static constexpr float kMaxGain = 1e5f;  ///< templates keep each gain within 0 to this


    // ---- run time ----
    /// The body held, or null.
    engine::Ref<PlayerHandTarget> target;
    /// The finger point on the play plane, world units.
    engine::Vector3 targetPosition;
    /// The line found below the hand; disabled at level start.
    engine::Ref<engine::LineRenderer> line;
    /// The spring joint found below the hand (looked up, not driven).
    engine::Ref<engine::SpringJoint> spring;
    /// PID state: the integrated distance (world units · s) and the last distance.
    engine::Vector3 errorSum;
    engine::Vector3 lastError;

    /// Finds the line and the spring below the hand and hides the line. Called by Player::StartLevel.
    void StartLevel();
    /// Holds `newTarget` (resetting the pull and showing the line), or with null releases what is
    /// held (hiding the line).
    void SetTarget(PlayerHandTarget* newTarget);
    /// Does nothing; the pull runs in the physics step.
    void ManualUpdate() {}

    /// The nearest target to `point`: for each target in order, chooses its particle toward `point`
    /// and measures from its grab point; only distances below `radius` count, and on a tie the
    /// earlier target wins. Null when none lies within the radius.
    static PlayerHandTarget* PickNearest(const std::vector<engine::Ref<PlayerHandTarget>>& targets,
                                         engine::Vector3 point, float radius);
    /// The same search measuring from each target's object position, without choosing particles.
    static PlayerHandTarget* PickNearestByObject(const std::vector<engine::Ref<PlayerHandTarget>>& targets,
                                                 engine::Vector3 point, float radius);
    /// The first target found on a collider the ray passes through (its own object or an
    /// ancestor), taking the hits in the order the physics world reports them. Null when none.
    static PlayerHandTarget* PickByRay(const engine::Ray& ray);

    /// The pull, once per physics step while a body is held.
    void FixedUpdate() override;

private:
    /// Set from a hold until the release, also when the held body has been destroyed since.
    bool _holding = false;
};
