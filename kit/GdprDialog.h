#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Tovik {

/// The consent dialog. (First form: waits for `accepted`; its look and buttons come later.)
class GdprDialog : public engine::Component {
public:
    /// Freeze game time while shown.
    bool stopTime = false;
    /// The player accepted (run-time).
    bool accepted = false;

    void ShowBlackScreen() {}
    /// Ends when the player accepts.
    engine::Routine CoShow();
    /// The accept button.
    void OnClickAccept() { accepted = true; }
};

} // namespace Tovik
