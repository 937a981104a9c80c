#pragma once

namespace Tovik::Sdk {

/// An SDK stand-in whose time runs with the frames.
class SdkPumped {
public:
    virtual ~SdkPumped() = default;
    /// Advances by `dt` unscaled seconds and fires what is due; called once per frame, before Update.
    virtual void Pump(float dt) = 0;
};

} // namespace Tovik::Sdk
