#pragma once
#include <span>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, seen from the receiving collider.
struct ContactPoint {
    Vector3 point;                    ///< world position, midway between the two surfaces
    Vector3 normal;                   ///< unit normal pointing from the other collider toward this one
    float separation = 0;             ///< world units; negative while the surfaces overlap
    float impulse = 0;                ///< N·s along the normal applied at this point in the last step
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact between two colliders as one side's OnCollisionEnter/Stay/Exit receives it.
/// Valid only during the callback.
struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other collider's body, or null when it is static
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Transform* transform = nullptr;    ///< the other collider's transform
    Collider* thisCollider = nullptr;  ///< the receiving side's collider
    /// Velocity of the other body relative to this one just before the step solved the contact
    /// (m/s), so a hit reports its impact speed.
    Vector3 relativeVelocity;
    /// Sum over the contact points of the impulse the step applied to this side (N·s); divide by
    /// the step length for the mean force.
    Vector3 impulse;
    /// The contact points (empty on exit).
    std::span<const ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index)]; }
};

} // namespace engine
