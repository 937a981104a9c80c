#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

/// Forwards the contact and trigger callbacks of a body's object to handlers set in code. A
/// gimmick adds a fresh one to the body it watches (never reusing another's) and sets only the
/// handlers it needs; unset handlers are skipped. Handlers run inside the physics step.
class RigidbodyEvent : public engine::Component {
public:
    using TriggerHandler = std::function<void(engine::Collider& other)>;
    using CollisionHandler = std::function<void(const engine::Collision& collision)>;

    /// Every physics step while another collider stays in this object's trigger volume.
    TriggerHandler onTriggerStay;
    /// When another collider enters this object's trigger volume.
    TriggerHandler onTriggerEnter;
    /// When another collider leaves this object's trigger volume.
    TriggerHandler onTriggerExit;
    /// When a contact of this object's body begins.
    CollisionHandler onCollisionEnter;
    /// Every physics step while a contact continues.
    CollisionHandler onCollisionStay;
    /// When a contact ends (the record carries no contact points then).
    CollisionHandler onCollisionExit;

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};
