#include "kit/StoreReview.h"

namespace Tovik {

engine::Routine StoreReview::CoRequestReview() { co_return; }

} // namespace Tovik
