#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Scene;

/// World settings shared by every scene, and the queries of the active scene's physics world.
class Physics {
public:
    /// Whether queries see trigger colliders.
    enum class QueryTriggerInteraction {
        UseGlobal = 0,  ///< as queriesHitTriggers says
        Ignore = 1,
        Collide = 2,
    };

    static constexpr uint32_t AllLayers = ~0u;
    /// Every layer but the one meant to be skipped by rays.
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

    static inline Vector3 gravity{0, -9.81f, 0};    ///< m/s²
    /// Velocity iterations of the contact and joint solver per step.
    static inline int defaultSolverIterations = 6;
    /// Relative speed (m/s) below which contacts do not bounce.
    static inline float bounceThreshold = 2;
    /// Contacts closer than this (world units) count as touching for the callbacks.
    static inline float defaultContactOffset = 0.01f;
    static inline bool queriesHitTriggers = true;
    /// Bodies may fall asleep when still (each also needs a sleepThreshold above 0).
    static inline bool sleepingEnabled = true;
    /// Threads that share the physics step's work: the islands' solve (bodies that touch or are
    /// jointed, directly or through others, each solved alone in a fixed order of its own), the
    /// bodies' motion and Bullet's per-body passes, the joints' settings, breaking and projection,
    /// bounding boxes, the narrowphase of pairs already met, the write-back (one transform hierarchy
    /// per task), the gathering of contacts, and the hand-over's search for the bodies whose fields
    /// or transforms changed. FixedUpdate, constant forces, taking those changes over, the
    /// broadphase, Bullet's island building and every callback stay on the stepping thread. The
    /// result is the same bit for bit at any number.
    static inline int solverThreads = 1;
    /// Gravity and the world settings above back at their start values (tests and tools that
    /// change them; layer and collider filtering are kept).
    static void ResetSettings() {
        gravity = {0, -9.81f, 0};
        defaultSolverIterations = 6;
        bounceThreshold = 2;
        defaultContactOffset = 0.01f;
        queriesHitTriggers = true;
        sleepingEnabled = true;
        solverThreads = 1;
    }

    // ---- collision filtering ----
    /// Colliders on these two layers never touch (also when a == b).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// These two colliders never touch; other pairs of their bodies still do.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // ---- queries on the active scene ----
    /// The nearest hit along the ray within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything is hit.
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the ray hits, one hit each, in the order the broadphase finds them (not by distance).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// RaycastAll into a caller's buffer; stops when it is full. Returns the number written.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               uint32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider touching or inside the sphere, in the order the broadphase finds them.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// OverlapSphere into a caller's buffer; colliders past its end are left out. Returns the number written.
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, uint32_t layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- stepping by hand (tests, tools) ----
    /// One physics step of `scene` the way the main loop runs it: FixedUpdate of every component,
    /// the world step with its callbacks, then routines waiting for the step. Advances Time's physics clock.
    static void Simulate(Scene& scene, float dt);

    static constexpr float kInfinity = 3.4028235e38f;
};

} // namespace engine
