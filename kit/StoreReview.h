#pragma once
#include "engine/core/Routine.h"

namespace Tovik {

/// The store's review prompt. (First form: ends at once; the review flow comes later.)
class StoreReview {
public:
    /// Runs the review flow; ends when it has finished or failed.
    static engine::Routine CoRequestReview();
};

} // namespace Tovik
