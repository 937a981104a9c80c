#pragma once
#include <cstdint>

namespace engine {

/// Frame and physics clocks of the running application. All times are seconds.
/// The Application advances it; tests may drive it with BeginFrame directly.
class Time {
public:
    static inline float deltaTime = 0;            ///< scaled frame time, capped by maximumDeltaTime
    static inline float unscaledDeltaTime = 0;    ///< real frame time
    static inline float fixedDeltaTime = 0.02f;   ///< length of one physics step
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float timeScale = 1;
    // The clocks that add up frame after frame are doubles: a float clock loses a frame's worth
    // of precision within hours of play, and times compared against it (waits, timers) then drift
    // apart or stop advancing.
    static inline double time = 0;                ///< scaled time since start
    static inline double unscaledTime = 0;
    static inline double fixedTime = 0;           ///< scaled time of the physics clock
    static inline double realtimeSinceStartup = 0;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;   ///< true while FixedUpdate and physics callbacks run
    static inline int targetFrameRate = -1;       ///< frames per second the main loop aims for; -1 means as fast as the display allows

    /// Starts a new frame that lasted `unscaledDt` real seconds.
    static void BeginFrame(float unscaledDt) {
        unscaledDeltaTime = unscaledDt;
        float scaled = unscaledDt;
        if (scaled > maximumDeltaTime) scaled = maximumDeltaTime;
        deltaTime = scaled * timeScale;
        time += deltaTime;
        unscaledTime += unscaledDt;
        realtimeSinceStartup += unscaledDt;
        ++frameCount;
    }

    /// Back to the state of a fresh start (tests, a new Application).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        timeScale = 1;
        time = unscaledTime = fixedTime = realtimeSinceStartup = 0;
        frameCount = 0;
        inFixedTimeStep = false;
        targetFrameRate = -1;
    }
};

} // namespace engine
