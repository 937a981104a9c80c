#include "gimmicks/framework/RigidbodyEvent.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(RigidbodyEvent) {}

// A handler may replace itself while it runs (a gimmick re-arming); calling through a copy keeps
// the running callable alive until it returns.
void RigidbodyEvent::OnTriggerStay(engine::Collider& other) {
    if (auto handler = onTriggerStay) handler(other);
}
void RigidbodyEvent::OnTriggerEnter(engine::Collider& other) {
    if (auto handler = onTriggerEnter) handler(other);
}
void RigidbodyEvent::OnTriggerExit(engine::Collider& other) {
    if (auto handler = onTriggerExit) handler(other);
}
void RigidbodyEvent::OnCollisionEnter(const engine::Collision& collision) {
    if (auto handler = onCollisionEnter) handler(collision);
}
void RigidbodyEvent::OnCollisionStay(const engine::Collision& collision) {
    if (auto handler = onCollisionStay) handler(collision);
}
void RigidbodyEvent::OnCollisionExit(const engine::Collision& collision) {
    if (auto handler = onCollisionExit) handler(collision);
}
