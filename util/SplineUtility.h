#pragma once
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "util/CubicSplineInterval.h"

/// Routines over a list of cubic pieces ordered by time (CubicSplineInterval1d or 3d).
class SplineUtility {
public:
    /// When 1, the dumps are logged.
    static inline int DEBUG = 0;

    /// The piece that holds t: the one before the first piece starting after t (0 for the first),
    /// else the last. -1 for an empty list.
    template <class I>
    static int FindInterval(std::span<const I> intervals, float t) {
        if (intervals.empty()) return -1;
        for (size_t i = 0; i < intervals.size(); ++i)
            if (intervals[i].t0 > t) return i == 0 ? 0 : int(i) - 1;
        return int(intervals.size()) - 1;
    }

    /// The value at t; outside the span the first or last piece is extrapolated. Zero without pieces.
    template <class I>
    static auto Evaluate(std::span<const I> intervals, float t) -> decltype(intervals[0].Evaluate(t)) {
        int i = FindInterval(intervals, t);
        if (i < 0) return {};
        return intervals[size_t(i)].Evaluate(t);
    }

    template <class I>
    static auto EvaluateDerivative(std::span<const I> intervals, float t) -> decltype(intervals[0].Evaluate(t)) {
        int i = FindInterval(intervals, t);
        if (i < 0) return {};
        return intervals[size_t(i)].EvaluateDerivative(t);
    }

    /// Samples at t = 0, stepT, 2·stepT, … up to the last piece's end into `outputPoints` (cleared
    /// first). A step that is not positive and finite is logged as "stepT must > 0." and gives no samples.
    template <class I, class P>
    static void Evaluate(std::span<const I> intervals, std::vector<P>& outputPoints, float stepT) {
        outputPoints.clear();
        if (!(stepT > 0) || !std::isfinite(stepT)) {
            engine::Log::Error("[SplineUtility.Evaluate] stepT must > 0.");
            return;
        }
        if (intervals.empty()) return;
        float end = intervals.back().t1;
        size_t piece = 0;
        // Counting steps instead of summing keeps the last sample from drifting past the end.
        for (long k = 0;; ++k) {
            float t = float(k) * stepT;
            if (t > end) break;
            while (piece + 1 < intervals.size() && intervals[piece].t1 < t) ++piece;
            outputPoints.push_back(intervals[piece].Evaluate(t));
        }
    }

    /// The largest |piece(index) − points[index]| for index = beginIndex + 1 … endIndex − 1 (the
    /// index used as the time); 0 for an empty range.
    static float EvaluateMaxError(const CubicSplineInterval1d& interval, std::span<const float> points, int beginIndex,
                                  int endIndex);
    static float EvaluateMaxError(const CubicSplineInterval3d& interval, std::span<const engine::Vector3> points,
                                  int beginIndex, int endIndex);

    /// Chord-length times: 0, then each point's distance from the previous one times `scale`, summed.
    static std::vector<float> GenerateTimeArrayByDistance(std::span<const engine::Vector3> points, float scale);

    /// The parameter s in [0, 1] of the point of the segment lineBegin + s·lineVector nearest to
    /// `point`; `sqDistance` the squared distance there. A zero-length segment gives s = 0.
    static float FindNearestToLineSegment(float& sqDistance, engine::Vector3 lineBegin, engine::Vector3 lineVector,
                                          engine::Vector3 point);

    /// One line per piece: its index, a tab and a space, the piece's text. Logged when DEBUG is 1.
    template <class I>
    static std::string Dump(std::span<const I> intervals) {
        std::string text;
        for (size_t i = 0; i < intervals.size(); ++i)
            text += std::to_string(i) + "\t " + intervals[i].ToString() + "\n";
        if (DEBUG == 1) engine::Log::Info(text);
        return text;
    }
};
