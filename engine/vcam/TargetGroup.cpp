/*
 * Keeps a list of weighted transforms and reduces it to one sphere for a camera to frame. A member
 * counts while its weight is above 0 and its target still exists; isEmpty and boundingSphere must
 * agree on this test, as VirtualCamera asks the first before it uses the second.
 */
#include "engine/vcam/TargetGroup.h"

#include <algorithm>

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void TargetGroup::Member::Reflect(FieldList<Member>& fields) {
    fields.Field("target", &Member::target).Field("weight", &Member::weight).Field("radius", &Member::radius);
}

REFLECT_COMPONENT(TargetGroup) { type.Field("members", &TargetGroup::members); }

void TargetGroup::AddMember(Transform* target, float weight, float radius) {
    if (!target || FindMember(target) >= 0) return;
    members.push_back({target, weight, radius});
}

void TargetGroup::RemoveMember(const Transform* target) {
    int index = FindMember(target);
    if (index >= 0) members.erase(members.begin() + index);
}

int TargetGroup::FindMember(const Transform* target) const {
    // A member whose target is gone also yields null, so without this line a search for null would
    // match it.
    if (!target) return -1;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].target.get() == target) return int(i);
    return -1;
}

bool TargetGroup::isEmpty() const {
    return std::none_of(members.begin(), members.end(), [](const Member& m) { return m.weight > 0 && m.target; });
}

TargetGroup::Sphere TargetGroup::boundingSphere() const {
    Vector3 sum;
    float totalWeight = 0;
    for (const Member& m : members) {
        Transform* t = m.target.get();
        if (!t || !(m.weight > 0)) continue;
        sum += t->position() * m.weight;
        totalWeight += m.weight;
    }
    if (totalWeight <= 0) return {transform().position(), 0};
    Sphere sphere{sum / totalWeight, 0};
    // A second pass, because reaches are measured from the finished centre. Weight 1 at x = 0 and
    // weight 0.5 with radius 1 at x = 10 give centre 3.33 and reaches 3.33 and 0.5 × (6.67 + 1) =
    // 3.83, so the radius is 3.83.
    for (const Member& m : members) {
        Transform* t = m.target.get();
        if (!t || !(m.weight > 0)) continue;
        float reach = std::min(m.weight, 1.0f) * (Vector3::Distance(t->position(), sphere.center) + std::max(m.radius, 0.0f));
        sphere.radius = std::max(sphere.radius, reach);
    }
    return sphere;
}

} // namespace engine
