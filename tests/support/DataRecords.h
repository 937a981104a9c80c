#pragma once
#include "game/flow/Data.h"

namespace testing_support {

/// Drops every record Data::Initialize built, so that the next test starts from a game that has
/// not started up.
inline void ClearDataRecords() { Data::Clear(); }

} // namespace testing_support
