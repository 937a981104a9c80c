#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Tovik {

/// The kit's no-connection window. (First form: counts the time offline and reports whether it
/// would show; the window's look comes later.)
class NoConnectionWindow : public engine::Component {
public:
    /// Seconds offline after which TryShow shows the window.
    float torrelanceSeconds = 0;
    /// Seconds offline so far.
    float disconnection = 0;

    /// Steps the window by `deltaTime` seconds.
    void ManualUpdate(float deltaTime);
    /// Shows the window when the device has been offline longer than the tolerance.
    bool TryShow();
    /// TryShow, then waits while the window is visible.
    engine::Routine CoTryShow();
    bool Visible() const { return _visible; }

private:
    bool _visible = false;
};

} // namespace Tovik
