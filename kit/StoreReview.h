#pragma once
#include <functional>

#include "engine/core/Routine.h"

namespace engine {
class Component;
}

namespace Tovik {

/// The store's review prompt. The desktop build has no store: the review flow of the stand-in
/// store completes at once (an offline device reports an error), so the kit's bookkeeping around
/// it runs as on a phone.
class StoreReview {
public:
    /// Runs the review flow; ends when it has finished or failed.
    static engine::Routine CoRequestReview();
    /// As CoRequestReview, then `onComplete`.
    static engine::Routine CoRequestReview(std::function<void()> onComplete);
    /// Runs the review flow on `runner` and calls `onComplete` at its end.
    static void RequestReview(engine::Component& runner, std::function<void()> onComplete);
    /// Review flows launched so far (tests, diagnostics).
    static int launchCount();
};

} // namespace Tovik
