#pragma once
#include <array>
#include <string_view>

#include "util/EnumUtil.h"

/// The game-side registry of A/B tests: which tests exist and what each group changes. Created by
/// Data::Initialize; the tests themselves are declared at start-up.
class AbTest {
public:
    /// Which medium-rectangle advertisement layout the next-level window uses. Stored as its number.
    enum class NextLevelUiTest { None = 0, MRec = 1, MRecSimple = 2 };
};

template <>
struct EnumNames<AbTest::NextLevelUiTest> {
    static constexpr std::array<std::string_view, 3> names{"None", "MRec", "MRecSimple"};
};
