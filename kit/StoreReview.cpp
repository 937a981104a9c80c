#include "kit/StoreReview.h"

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace Tovik {

namespace {
int gLaunches = 0;

/// The stand-in store's review manager: it answers the request and the launch at once, so the
/// caller's routine goes on in the same frame, as with a store that shows nothing.
struct ReviewManager {
    std::optional<std::string> RequestError() const {
        if (engine::Device::internetReachability() == engine::Device::NetworkReachability::NotReachable) return "NoNetwork";
        return std::nullopt;
    }
};
} // namespace

int StoreReview::launchCount() { return gLaunches; }

engine::Routine StoreReview::CoRequestReview() {
    ReviewManager manager;
    std::optional<std::string> error = manager.RequestError();
    engine::Log::Info("CoAndroidReview: RequestReviewFlow()");
    if (error) {
        engine::Log::Error("RequestReviewFlow Error: " + *error);
        co_return;
    }
    ++gLaunches;
    engine::Log::Info("CoAndroidReview: LauncheReviewFlow()");
    engine::Log::Info("CoAndroidReview end : NoError");
}

engine::Routine StoreReview::CoRequestReview(std::function<void()> onComplete) {
    co_yield CoRequestReview();
    if (onComplete) onComplete();
}

void StoreReview::RequestReview(engine::Component& runner, std::function<void()> onComplete) {
    runner.StartCoroutine(CoRequestReview(std::move(onComplete)));
}

} // namespace Tovik
