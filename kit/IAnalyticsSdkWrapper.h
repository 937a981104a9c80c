#pragma once
#include "kit/AnalyticsSdkWrapper.h"

namespace Tovik::HyperCasual {

/// An analytics sink that the Analytics router can send to.
class IAnalyticsSdkWrapper {
public:
    virtual ~IAnalyticsSdkWrapper() = default;
    virtual bool Initializing() const = 0;
    virtual bool Ready() const = 0;
    virtual void SendEvent(const AnalyticsSdkWrapper::Event& event) = 0;
    virtual void SendUserProperty(const std::vector<std::pair<std::string, std::string>>& property) = 0;
};

} // namespace Tovik::HyperCasual
