#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
struct FieldList;
}

/// Calls methods of other components, bound in the level template, when a contact of its body
/// begins, continues or ends, whatever it touches.
class HitEvent : public engine::Component {
public:
    /// One bound call: a method registered for invocation by name on `target`'s type.
    struct Call {
        engine::Ref<engine::Component> target;
        std::string method;
        static void Reflect(engine::FieldList<Call>& fields);
    };

    std::vector<Call> HitEnter;
    std::vector<Call> HitStay;
    std::vector<Call> HitExit;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    static void Raise(const std::vector<Call>& calls);
};
