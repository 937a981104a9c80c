#pragma once
#include "engine/core/Component.h"

namespace Tovik {

/// Creates the stand-alone ad wrapper from "Tovik/HyperCasual/Prefabs/ScalabilityAdWrapper" when
/// it becomes active and the scene holds none.
class ScalabilityAdWrapperLauncher : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Tovik/HyperCasual/Prefabs/ScalabilityAdWrapper";
    void OnEnable() override;
};

namespace HyperCasual {

/// Creates the CPI test kit from "Tovik/HyperCasual/Prefabs/CpiKit" when it becomes active and
/// the scene holds none.
class CpiTestKitLauncher : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Tovik/HyperCasual/Prefabs/CpiKit";
    void OnEnable() override;
};

} // namespace HyperCasual
} // namespace Tovik
