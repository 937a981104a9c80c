#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct BodyRecord;

/// A rigid body simulated by the scene's physics world. Its shape is made of the colliders on its
/// object and on child objects without a body of their own. The body follows its Transform when
/// game code moves it, and writes its pose back after every physics step. Owned by its GameObject.
class Rigidbody final : public Component {
public:
    /// How AddForce and AddTorque read their argument.
    enum class ForceMode {
        Force,           ///< N (N·m), spread over one physics step, scaled by the inverse mass
        Acceleration,    ///< m/s² (rad/s²), over one physics step, mass ignored
        Impulse,         ///< N·s (N·m·s), at once, scaled by the inverse mass
        VelocityChange,  ///< m/s (rad/s), at once, mass ignored
    };
    /// Axes frozen in world space; combine the bits.
    enum Constraints : uint32_t {
        None = 0,
        FreezePositionX = 1u << 0,
        FreezePositionY = 1u << 1,
        FreezePositionZ = 1u << 2,
        FreezeRotationX = 1u << 3,
        FreezeRotationY = 1u << 4,
        FreezeRotationZ = 1u << 5,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    enum class CollisionDetection {
        Discrete,    ///< contacts found at the step's poses; fast small bodies may pass through thin ones
        Continuous,  ///< sweeps the body between steps so that it does not tunnel
    };

    float mass = 1;                   ///< kg
    float drag = 0;                   ///< 1/s: velocity loses drag × step of itself each step
    float angularDrag = 0.05f;        ///< 1/s, the same for the angular velocity
    bool useGravity = true;
    /// Moved only by its Transform, MovePosition and MoveRotation; pushes dynamic bodies, ignores forces.
    bool isKinematic = false;
    uint32_t constraints = None;      ///< Constraints bits
    float maxAngularVelocity = 7;     ///< rad/s
    /// Mass-normalised kinetic energy (m²/s²) below which the body may fall asleep; 0 keeps it awake.
    float sleepThreshold = 0.005f;
    /// Continuous for small fast bodies (thrown limbs, darts) that must not pass through thin static
    /// colliders; it sweeps them against static colliders and kinematic bodies.
    CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;

    ~Rigidbody() override;

    // ---- state ----
    /// m/s, world space.
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    /// rad/s, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);
    /// World position of the body's Transform as the simulation has it.
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (and its Transform) at once; velocities are kept.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    /// Kinematic bodies travel there during the next step, pushing what they meet; dynamic bodies
    /// are placed there at the start of it.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    /// Centre of mass in the body's local frame (world units, unscaled), from its colliders' volumes.
    Vector3 centerOfMass() const;
    Vector3 worldCenterOfMass() const;
    /// Principal moments of inertia (kg·m²) about the local axes through the centre of mass.
    Vector3 inertiaTensor() const;
    /// Velocity (m/s) of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // ---- forces ----
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force in the body's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// A push away from `explosionPosition` through the centre of mass of `explosionForce` at the
    /// centre, falling linearly to zero at `explosionRadius` (no falloff when the radius is 0 or
    /// less). `upwardsModifier` moves the centre down by that much for the direction only.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    friend class BodyAccess;
    BodyRecord* _record = nullptr;
    // State kept while the body is out of the world (inactive object), handed to it on enable.
    Vector3 _pendingVelocity;
    Vector3 _pendingAngularVelocity;
};

} // namespace engine
