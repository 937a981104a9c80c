#include "gimmicks/framework/HitEvent.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(HitEvent) {
    type.Field("HitEnter", &HitEvent::HitEnter).Field("HitStay", &HitEvent::HitStay).Field("HitExit", &HitEvent::HitExit);
}

void HitEvent::Call::Reflect(engine::FieldList<Call>& fields) {
    fields.Field("target", &Call::target).Field("method", &Call::method);
}

void HitEvent::OnCollisionEnter(const engine::Collision&) { Raise(HitEnter); }
void HitEvent::OnCollisionStay(const engine::Collision&) { Raise(HitStay); }
void HitEvent::OnCollisionExit(const engine::Collision&) { Raise(HitExit); }

void HitEvent::Raise(const std::vector<Call>& calls) {
    // The engine runs calls by name from its frame step, so a bound method runs after the
    // physics step that reported the contact rather than inside it.
    for (const Call& call : calls)
        if (engine::Component* target = call.target.get()) target->Invoke(call.method, 0);
}
