#pragma once
// The engine settings that live for the whole process (the clock, the resource roots, gravity and
// the physics world's settings), put back as a program starts with them, so no test leaves its
// time scale, asset folder or gravity to the next.
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"

namespace testing_support {

inline void ResetEngineGlobals() {
    engine::Time::Reset();
    engine::Resources::SetRoots({});
    engine::Physics::ResetSettings();
}

/// Resets the engine globals when made and again when dropped. Make it the first member (or
/// base) of a fixture: the fixture's own set-up then runs after the reset, and its tear-down
/// before the final one.
struct EngineGlobalsReset {
    EngineGlobalsReset() { ResetEngineGlobals(); }
    ~EngineGlobalsReset() { ResetEngineGlobals(); }
    EngineGlobalsReset(const EngineGlobalsReset&) = delete;
    EngineGlobalsReset& operator=(const EngineGlobalsReset&) = delete;
};

} // namespace testing_support
