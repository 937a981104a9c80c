/*
 * Turns a body about one of its own axes toward a goal direction. UpdateAbout brings the direction
 * into the body's frame, measures the signed angle about the chosen axis, feeds it to the scalar
 * controller and rotates the result back to world space.
 */
#include "kit/pid/PidControllerRotationBase.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "kit/pid/PidSettings.h"
#include "kit/pid/PidText.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

namespace {

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

PidControllerRotationBase::PidControllerRotationBase(Axis axis, std::shared_ptr<PidSettings> settings, Quaternion localToNatural)
    : _controller(std::move(settings)), localToNatural(localToNatural), _axis(axis) {}

float PidControllerRotationBase::NormalizeRadian(float x) {
    constexpr float pi = engine::Mathf::PI;
    if (x < -pi) return x + 2 * pi;
    if (x > pi) return x - 2 * pi;
    return x;
}

Vector3 PidControllerRotationBase::UpdateAbout(Quaternion q, Vector3 goalDirection, float deltaTime) {
    const Axis axis = _axis;
    // Returning before the controller runs keeps bad input out of its history.
    if (!Finite(q) || !Finite(goalDirection)) {
        engine::Log::Error("[PidControllerRotationBase.Update] a rotation or goal direction is not finite; no torque");
        return {};
    }
    Quaternion frame = q * Quaternion::Inverse(localToNatural);
    // The inverse frame expresses the world direction along the body's own axes, where forward is
    // +z and up is +y.
    Vector3 v = Quaternion::Inverse(frame) * goalDirection.normalized();
    float angle = 0, m = 0;
    switch (axis) {
    case Axis::Pitch:
        v = v.normalized();
        // The minus sign matches the sense of rotation about x: a positive turn carries +z toward
        // −y.
        angle = std::atan2(-v.y, v.z);
        // The length of v in the plane of rotation weakens the error as the goal nears the axis,
        // where the angle means little. For v = (0.8, −0.6, 0) the angle is π/2 and m is 0.6,
        // giving an error of about 0.94.
        m = std::sqrt(v.y * v.y + v.z * v.z);
        break;
    case Axis::Yaw:
        angle = std::atan2(v.x, v.z);
        m = std::sqrt(v.x * v.x + v.z * v.z);
        break;
    case Axis::Roll:
        v = v.normalized();
        angle = std::atan2(-v.x, v.y);
        m = std::sqrt(v.x * v.x + v.y * v.y);
        break;
    }
    angle = NormalizeRadian(angle);
    // With 0 as the current value, the weighted angle itself becomes the error.
    float f = _controller.Update(0, m * angle, deltaTime);
    Vector3 local = axis == Axis::Pitch ? Vector3(f, 0, 0) : (axis == Axis::Yaw ? Vector3(0, f, 0) : Vector3(0, 0, f));
    Vector3 torque = frame * local;
    if (PidDebug::D == 1) {
        const char* name = axis == Axis::Pitch ? "Pitch" : (axis == Axis::Yaw ? "Yaw" : "Roll");
        engine::Log::Info(std::string(name) + ": CZ=" + detail::F4(frame * Vector3::forward) + " CY=" +
                          detail::F4(frame * Vector3::up) + (axis == Axis::Roll ? " GY=" : " GZ=") +
                          detail::F4(goalDirection) + " F=" + detail::F4(f) + " M=" + detail::F4(m) + " R=" +
                          detail::F4(angle) + " E=" + detail::F4(_controller.PrevError()) + " ES=" +
                          detail::F4(_controller.ErrorSum()));
    }
    return torque;
}

} // namespace Tovik
