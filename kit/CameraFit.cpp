#include "kit/CameraFit.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(float v) { return std::isfinite(v); }

} // namespace

Vector3 CameraFit::FitByMove(Vector3 c, Vector3 forward, float fieldOfView, float aspect, float topMargin,
                             float bottomMargin, float leftMargin, float rightMargin, std::span<const Vector3> points,
                             bool& ok, const char* where) {
    ok = false;
    auto fail = [&](const std::string& why) {
        engine::Log::Error(std::string("[") + where + "] " + why + "; the goal is left where it was");
        return c;
    };
    if (!Finite(c) || !Finite(forward) || forward.normalized().sqrMagnitude() == 0) return fail("no viewing direction");
    if (!Finite(topMargin) || !Finite(bottomMargin) || !Finite(leftMargin) || !Finite(rightMargin))
        return fail("a margin is not finite");
    if (topMargin + bottomMargin >= 1 || leftMargin + rightMargin >= 1)
        return fail("the margins leave no room in the view");
    if (!(fieldOfView > 0 && fieldOfView < 180) || !(aspect > 0) || !Finite(aspect))
        return fail("the field of view or aspect ratio is degenerate");

    // Look frame with world up; a forward along the world's up falls back to z as the up hint.
    Vector3 up = std::fabs(Vector3::Dot(forward.normalized(), Vector3::up)) > 0.9999f ? Vector3::forward : Vector3::up;
    Quaternion look = Quaternion::LookRotation(forward, up);
    Quaternion toLocal = Quaternion::Inverse(look);
    float tanV = std::tan(0.5f * fieldOfView * engine::Mathf::Deg2Rad);
    float tanH = tanV * aspect;

    float tT = (1 - 2 * topMargin) * tanV, tB = (2 * bottomMargin - 1) * tanV;
    float tR = (1 - 2 * rightMargin) * tanH, tL = (2 * leftMargin - 1) * tanH;

    // Each extreme is the point whose line of the margin's own slope lies farthest out. Ranking by
    // the bare view slopes instead (the same when the margins are 0) lets a nearer or farther point
    // slip past a margin once the margins differ from 0.
    Vector3 top, bottom, right, left;
    float bestTop = 0, bestBottom = 0, bestRight = 0, bestLeft = 0;
    bool any = false, skipped = false;
    for (const Vector3& world : points) {
        if (!Finite(world)) {
            skipped = true;
            continue;
        }
        Vector3 p = toLocal * (world - c);
        float t = p.y - tT * p.z, b = p.y - tB * p.z, r = p.x - tR * p.z, l = p.x - tL * p.z;
        if (!any || t > bestTop) { bestTop = t; top = p; }
        if (!any || b < bestBottom) { bestBottom = b; bottom = p; }
        if (!any || r > bestRight) { bestRight = r; right = p; }
        if (!any || l < bestLeft) { bestLeft = l; left = p; }
        any = true;
    }
    if (skipped) engine::Log::Error(std::string("[") + where + "] points that are not finite were skipped");
    ok = true;
    if (!any) return c;

    float cT = top.y - tT * top.z, cB = bottom.y - tB * bottom.z;
    float cR = right.x - tR * right.z, cL = left.x - tL * left.z;
    float zV = (cT - cB) / (tB - tT), yV = (tB * cT - tT * cB) / (tB - tT);
    float zH = (cR - cL) / (tL - tR), xH = (tL * cR - tR * cL) / (tL - tR);
    return c + look * Vector3(xH, yV, std::min(zV, zH));
}

} // namespace Tovik
