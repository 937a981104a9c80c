#pragma once
#include "engine/core/Component.h"

/// Keyboard shortcuts for testers in development builds: end, fail, retry or skip the running
/// level. The level routine calls UpdateEvent once per frame, in editor runs only.
class DebugManager : public engine::Component {
public:
    /// Whether this is a development build (an editor run: `--editor`). Off on a device.
    static inline bool developmentBuild = false;

    /// Does nothing.
    void Initialize() {}
    /// Does nothing.
    void StartLevel() {}
    /// Applies the keys pressed this frame, in this order: R retry; Up clear; Down fail; F or Right
    /// one level on; D or Left one level back (not below 1). Level changes are saved at once and
    /// replay as a retry, so no level end is reported. Nothing outside development builds.
    void UpdateEvent();
};
