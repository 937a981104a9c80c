/*
 * Checks how EnumUtil lists, names and parses enum values, with one enum from the game and a local
 * one whose numbers have gaps. The local enum gets its texts from an EnumNames specialization,
 * where a value and its name share an index across two arrays.
 */
#include <gtest/gtest.h>

#include "game/flow/AbTest.h"
#include "util/EnumUtil.h"

namespace {

enum class Sparse { Off = 0, Low = 10, High = 20 };

} // namespace

template <>
struct EnumNames<Sparse> {
    static constexpr std::array<std::string_view, 3> names{"Off", "Low", "High"};
    static constexpr std::array<Sparse, 3> values{Sparse::Off, Sparse::Low, Sparse::High};
};

TEST(EnumUtilTest, ListsValuesAndNamesInDeclarationOrder) {
    using E = AbTest::NextLevelUiTest;
    EXPECT_EQ(EnumUtil<E>::GetAll(), (std::vector<E>{E::None, E::MRec, E::MRecSimple}));
    EXPECT_EQ(EnumUtil<E>::GetAllText(), (std::vector<std::string>{"None", "MRec", "MRecSimple"}));
    static_assert(EnumUtil<E>::GetAllArray()[2] == E::MRecSimple);
    static_assert(EnumUtil<Sparse>::GetAllArray()[1] == Sparse::Low);
    EXPECT_EQ(EnumUtil<Sparse>::GetAllStringArray()[2], "High");
    EXPECT_EQ(EnumUtil<Sparse>::Name(Sparse::High), "High");
    // 5 falls between Off (0) and Low (10), so no entry matches and the name is empty.
    EXPECT_EQ(EnumUtil<Sparse>::Name(Sparse(5)), "");
}

TEST(EnumUtilTest, ParseIgnoresCaseAndFallsBackToZero) {
    using E = AbTest::NextLevelUiTest;
    struct Case {
        const char* text;
        E expected;
    };
    // Case is ignored but the whole name must match: the prefix "MRe", the digit "1" and the
    // leading space in " MRec" end in None.
    const Case cases[] = {{"MRec", E::MRec},  {"mrecsimple", E::MRecSimple}, {"MREC", E::MRec},
                          {"none", E::None},  {"MRe", E::None},              {"", E::None},
                          {"1", E::None},     {" MRec", E::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EnumUtil<E>::Parse(c.text), c.expected);
    }
    EXPECT_EQ(EnumUtil<Sparse>::Parse("HIGH"), Sparse::High);
    EXPECT_EQ(EnumUtil<Sparse>::Parse("nothing"), Sparse::Off);
}
