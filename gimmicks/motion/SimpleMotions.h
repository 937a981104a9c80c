#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

/// A needle that goes up and down between two heights along its own up axis.
class Needle : public engine::Component {
public:
    float upperHeight = 5;
    float lowerHeight = 1;
    float speed = 2;
    bool movingUp = true;

    void Update() override;
};

/// Scuttles left and right along its own right axis, `distance` either side of where it started,
/// flipping its sprite at each turn.
class CockroachMovement : public engine::Component {
public:
    float speed = 2;
    float distance = 5;
    engine::Vector3 startPos;
    bool movingRight = true;

    void Start() override;
    void Update() override;
};

/// A pipe that scrolls along world −x.
class Dokan : public engine::Component {
public:
    float speed = 0;

    void Update() override;
};

/// A pipe that sends whatever tagged "Player" enters it to `dst`.
class Dokan_tele : public engine::Component {
public:
    engine::Ref<engine::GameObject> dst;

    void OnTriggerEnter(engine::Collider& other) override;
};

/// A tiger that leaps at its target once its cage has been lifted past `cageOpenThreshold`.
class Tiger : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Transform> _cage;
    float _speed = 1;
    float cageOpenThreshold = 0;

    void FixedUpdate() override;

private:
    bool _roared = false;  ///< it roars once, as it first leaps
};

/// A bowling pin that cannot practically be moved once its first contact has ended.
class Bolling : public engine::Component {
public:
    void OnCollisionExit(const engine::Collision& collision) override;
};
