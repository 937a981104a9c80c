#pragma once
#include <limits>

namespace engine {

/// The ranges a template may give the physics. Outside them the simulation stops making sense
/// (a mass of 0 is static to Bullet, a spring of 1e30 explodes at the first step, a box a
/// kilometre wide swallows the level), so a template that steps out of them is refused when it
/// is checked, naming the field.
inline constexpr double kMinMass = 1e-3;         ///< kg
inline constexpr double kMaxMass = 1e5;          ///< kg
inline constexpr double kMaxDamping = 1e4;       ///< 1/s
inline constexpr double kMaxSpeed = 1e5;         ///< rad/s or m/s
inline constexpr double kMaxExtent = 1e4;        ///< m: collider sizes and offsets
inline constexpr double kMaxSpring = 1e9;        ///< N/m or N·m/rad, and the matching dampers
inline constexpr double kMaxForce = 1e9;         ///< N or N·m
/// Friction coefficients: rubber on concrete is about 1; a negative one pushes bodies along.
inline constexpr double kMaxFriction = 100;
/// Break forces and drive limits default to "unbreakable", the largest float.
inline constexpr double kMaxBreakForce = std::numeric_limits<float>::max();

} // namespace engine
