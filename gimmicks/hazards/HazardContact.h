#pragma once

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine

class ActiveRagdollJoint;

namespace engine {
struct Quaternion;
struct Vector3;
}  // namespace engine

/// What the hazard props ask of a contact or a trigger guest.
namespace HazardContact {
/// The length of the contact's impulse over the fixed step: the mean force of the hit (N).
float ContactForce(const engine::Collision& collision);
/// The ragdoll part on the other side of a contact whose body sits on the same object; else null.
ActiveRagdollJoint* PartWithOwnBody(const engine::Collision& collision);
/// The ragdoll part a trigger guest belongs to, when the guest has an attached body; else null.
ActiveRagdollJoint* PartOfGuest(const engine::Collider& guest);
/// An active copy of `prefab` (null: nothing) placed at `position` / `rotation` under the
/// prefab's parent, so it goes with the level.
engine::GameObject* SpawnCopy(const engine::GameObject* prefab, engine::Vector3 position, engine::Quaternion rotation);
}  // namespace HazardContact
