/*
 * Moves the shared effect position to the first point of each continuing contact, deadly or not; a
 * contact without points leaves it unchanged.
 */
#include "gimmicks/framework/LevelEventSocket.h"

#include "engine/physics/Collision.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelEventSocket) { type.Base<LevelEventNagura>(); }

void LevelEventSocket::OnPartCollisionStay(const engine::Collision& collision) {
    if (collision.contactCount() > 0) effectPosition = collision.GetContact(0).point;
}
