/*
 * Turns a tween's waypoints or shake settings into tables when it starts, then looks values up in
 * them on later updates. BuildPath stores points along the curve with the running length at each,
 * and PathPoint searches those lengths to turn a fraction into a position. BuildShake stores the
 * swings that ShakeOffset blends between. The tables live in the TweenData, so the build has to
 * come before the lookups.
 */
#include "engine/tween/TweenCurves.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenData.h"

namespace engine {

namespace {

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents, which is why
// neighbouring segments join smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

Vector3 Bezier(Vector3 p0, Vector3 c0, Vector3 c1, Vector3 p1, float t) {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c0 + 3 * u * t * t * c1 + t * t * t * p1;
}

} // namespace

void TweenCurves::BuildPath(TweenData& tween, Vector3 start) {
    std::vector<Vector3> points;
    points.reserve(tween.waypoints.size() + 2);
    points.push_back(start);
    points.insert(points.end(), tween.waypoints.begin(), tween.waypoints.end());
    PathType type = tween.pathType;
    // After the start point each segment uses up three waypoints: 6 make two segments, while 7
    // fall back to Catmull-Rom for this build and leave tween.pathType as it was.
    if (type == PathType::CubicBezier && (points.size() - 1) % 3 != 0) {
        Log::Warning("[TweenCurves.BuildPath] a cubic Bezier path needs (control, control, end) per segment; "
                     "got " + std::to_string(points.size() - 1) + " waypoints, drawn as Catmull-Rom");
        type = PathType::CatmullRom;
    }
    if (tween.pathClosed && type != PathType::CubicBezier) points.push_back(start);
    const int steps = std::max(1, int(tween.pathResolution));
    const size_t n = points.size();
    tween.samples.clear();
    tween.samples.push_back(points[0]);
    // On a closed path the last point repeats the start, so indices wrap over n - 1 points: with n
    // = 5, at(-1) is points[3] and at(5) is points[1]. Open paths repeat their end points instead.
    auto at = [&](long i) {
        if (tween.pathClosed) return points[size_t(((i % long(n - 1)) + long(n - 1)) % long(n - 1))];
        return points[size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    if (type == PathType::CubicBezier) {
        // k starts at 1 because the segment's first point is already stored as the last sample.
        for (size_t s = 0; s + 3 < n; s += 3)
            for (int k = 1; k <= steps; ++k)
                tween.samples.push_back(Bezier(points[s], points[s + 1], points[s + 2], points[s + 3], float(k) / float(steps)));
    } else {
        for (size_t s = 0; s + 1 < n; ++s) {
            // A straight stretch needs just its end point, whatever the resolution.
            if (type == PathType::Linear) { tween.samples.push_back(points[s + 1]); continue; }
            long i = long(s);
            for (int k = 1; k <= steps; ++k)
                tween.samples.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), float(k) / float(steps)));
        }
    }
    tween.sampleDistance.assign(tween.samples.size(), 0);
    for (size_t i = 1; i < tween.samples.size(); ++i)
        tween.sampleDistance[i] = tween.sampleDistance[i - 1] + Vector3::Distance(tween.samples[i - 1], tween.samples[i]);
}

float TweenCurves::PathLength(const TweenData& tween) {
    return tween.sampleDistance.empty() ? 0 : tween.sampleDistance.back();
}

Vector3 TweenCurves::PathPoint(const TweenData& tween, float fraction) {
    if (tween.samples.empty()) return {};
    if (tween.pathClosed) fraction -= std::floor(fraction);
    else fraction = std::clamp(fraction, 0.0f, 1.0f);
    float length = PathLength(tween);
    if (length <= 0) return tween.samples.front();
    float d = fraction * length;
    // Finds the first sample beyond d, which passes over zero-length stretches from repeated
    // waypoints. With distances 0, 2, 6 and d = 3, i is 2 and t is (3 - 2) / (6 - 2) = 0.25.
    auto it = std::upper_bound(tween.sampleDistance.begin(), tween.sampleDistance.end(), d);
    size_t i = size_t(it - tween.sampleDistance.begin());
    if (i >= tween.samples.size()) return tween.samples.back();
    if (i == 0) return tween.samples.front();
    float a = tween.sampleDistance[i - 1], b = tween.sampleDistance[i];
    float t = b > a ? (d - a) / (b - a) : 0;
    return Vector3::LerpUnclamped(tween.samples[i - 1], tween.samples[i], t);
}

void TweenCurves::BuildShake(TweenData& tween) {
    // The minimum of two leaves one swing and the final rest. A vibrato of 10 over 0.5 s gives 5
    // points: four swings, faded by 1, 0.75, 0.5 and 0.25, then the zero that assign put in the
    // last.
    int count = std::max(2, int(std::round(float(tween.vibrato) * tween.duration)));
    tween.shakePoints.assign(size_t(count), Vector3::zero);
    Vector3 direction = Random::onUnitSphere();
    for (int i = 0; i < count - 1; ++i) {
        // Each point swings back against the last, turned by up to `randomness` degrees.
        Quaternion turn = Quaternion::AngleAxis(Random::Range(-tween.randomness, tween.randomness), Random::onUnitSphere());
        direction = (turn * -direction).normalized();
        float fade = tween.fadeOut ? float(count - 1 - i) / float(count - 1) : 1.0f;
        tween.shakePoints[size_t(i)] = Vector3::Scale(direction, tween.shakeStrength) * fade;
    }
}

Vector3 TweenCurves::ShakeOffset(const TweenData& tween, float fraction) {
    const size_t n = tween.shakePoints.size();
    if (n == 0 || fraction <= 0 || fraction >= 1) return Vector3::zero;
    // The shake runs from rest through each point in turn; the last point is rest again.
    float x = fraction * float(n);
    // The limit covers x rounding up to n. With 5 points and fraction 0.5, x is 2.5, halfway from
    // point 1 to point 2.
    size_t i = std::min(size_t(x), n - 1);
    Vector3 from = i == 0 ? Vector3::zero : tween.shakePoints[i - 1];
    return Vector3::LerpUnclamped(from, tween.shakePoints[i], x - float(i));
}

} // namespace engine
