#pragma once
#include <cstdio>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Tovik::detail {

/// Four decimals, as the PID debug logs print their numbers.
inline std::string F4(float v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.4f", double(v));
    return buffer;
}
inline std::string F4(const engine::Vector3& v) { return "(" + F4(v.x) + ", " + F4(v.y) + ", " + F4(v.z) + ")"; }
inline std::string F4(const engine::Quaternion& q) {
    return "(" + F4(q.x) + ", " + F4(q.y) + ", " + F4(q.z) + ", " + F4(q.w) + ")";
}

} // namespace Tovik::detail
