#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
struct FieldList;

/// A weighted set of transforms that a virtual camera frames as one subject.
///
/// The group's centre is the weighted mean of its members' positions. Its bounding sphere holds
/// every member's own sphere (radius `radius` around it) in full for weights of 1 or more; a
/// lighter member counts in proportion (weight 0.5: half its reach from the centre). Members with
/// weight 0 or less, or whose target is gone, are ignored.
class TargetGroup : public Component {
public:
    struct Member {
        Ref<Transform> target;
        float weight = 1;
        float radius = 0;  ///< world units
        static void Reflect(FieldList<Member>& fields);
    };
    struct Sphere {
        Vector3 center;
        float radius = 0;  ///< world units
    };

    std::vector<Member> members;

    /// Adds `target` unless it is already a member (which keeps its weight and radius).
    void AddMember(Transform* target, float weight, float radius);
    void RemoveMember(const Transform* target);
    /// Index of the member whose target is `target`, or -1.
    int FindMember(const Transform* target) const;
    /// No member counts (all gone or weightless).
    bool isEmpty() const;
    /// The bounding sphere of the counting members; the group object's position and radius 0 when empty.
    Sphere boundingSphere() const;
};

} // namespace engine
