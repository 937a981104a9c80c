#pragma once
#include <string>

#include "engine/reflect/FieldCodec.h"

namespace engine {

/// Surface properties of a collider. Colliders hold one by value (`Collider::material`) or share
/// a read-only asset (`Collider::sharedMaterial`, a resource path in templates).
class PhysicMaterial {
public:
    /// How the values of two touching colliders combine. When the two colliders ask for different
    /// modes, the later one in this list wins.
    enum class Combine { Average, Minimum, Multiply, Maximum };

    /// Registers the loader of .json material resources (the physics module does it at start-up).
    static void RegisterLoader();

    std::string name;
    float dynamicFriction = 0.6f;  ///< friction coefficient while sliding
    float staticFriction = 0.6f;   ///< friction coefficient at rest
    float bounciness = 0;          ///< 0 (no bounce) .. 1 (no energy lost)
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;
    /// Where the asset was loaded from (empty for materials made in code).
    std::string resourcePath;

    PhysicMaterial() = default;
    PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness = 0,
                   Combine frictionCombine = Combine::Average, Combine bounceCombine = Combine::Average)
        : dynamicFriction(dynamicFriction), staticFriction(staticFriction), bounciness(bounciness),
          frictionCombine(frictionCombine), bounceCombine(bounceCombine) {}

    /// Combines one value of two colliders by the stronger of their two modes.
    static float CombineValues(float a, Combine modeA, float b, Combine modeB);

    static void Reflect(FieldList<PhysicMaterial>& fields);
};

} // namespace engine
