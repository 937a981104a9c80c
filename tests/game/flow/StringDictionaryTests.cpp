/*
 * Checks how a text of key:value pieces is parsed into a dictionary and read back as strings, ints
 * and floats. The constructor takes the text, a number of leading pieces to skip and the
 * separator. A lookup without a usable value gives an empty optional or the caller's fallback.
 */
#include <gtest/gtest.h>

#include "game/flow/StringDictionary.h"

TEST(StringDictionaryTest, FirstOccurrenceWinsAndMalformedPiecesAreIgnored) {
    // The piece "c" has no colon and "d:4:5" has two, so both are dropped, and "a" keeps 1 rather
    // than the later 3.
    StringDictionary dict("a:1 b:2 a:3 c d:4:5");

    EXPECT_EQ(dict.values.size(), 2u);
    EXPECT_EQ(dict.GetString("a"), "1");
    EXPECT_EQ(dict.GetString("b"), "2");
    EXPECT_EQ(dict.GetString("c"), std::nullopt);
    EXPECT_EQ(dict.GetString("d"), std::nullopt);
    EXPECT_EQ(dict.GetString("c", "none"), "none");
    EXPECT_EQ(dict.GetInt("b"), 2);
    EXPECT_EQ(dict.GetInt("a", 9), 1);
    EXPECT_EQ(dict.GetInt("zz", 9), 9);
}

TEST(StringDictionaryTest, SkipsHeaderPiecesWithAnotherSeparator) {
    // "header:line" would be a valid pair, so only the skip count of 1 keeps it out.
    StringDictionary dict("header:line\nk:v", 1, '\n');
    EXPECT_EQ(dict.GetString("k"), "v");
    EXPECT_EQ(dict.GetString("header"), std::nullopt);
}

TEST(StringDictionaryTest, KeepsEmptyPiecesAndUntrimmedText) {
    // Two spaces make an empty piece; the spaces inside a piece belong to it.
    StringDictionary dict("a:1  :empty x:", 0, ' ');
    EXPECT_EQ(dict.GetString(""), "empty");
    EXPECT_EQ(dict.GetString("x"), "");

    StringDictionary skipped("a:1  b:2", 2);  // skips "a:1" and the empty piece
    EXPECT_EQ(skipped.GetString("a"), std::nullopt);
    EXPECT_EQ(skipped.GetString("b"), "2");
}

TEST(StringDictionaryTest, NumbersParseWithAPointOrFallBack) {
    StringDictionary dict("f:2.5 neg:-0.25 comma:2,5 i:12 big:99999999999 word:abc crlf:7\r e:1e3", 0, ' ');
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
    };
    // The fallback is -1. GetInt returns it for 2.5 and 1e3, which only GetFloat can read, and for
    // 99999999999, which is too large for an int.
    const Case cases[] = {
        {"f", -1, 2.5f},      {"neg", -1, -0.25f}, {"comma", -1, -1},   {"i", 12, 12},
        {"big", -1, 1e11f},   {"word", -1, -1},    {"crlf", 7, 7},      {"e", -1, 1000},
        {"missing", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dict.GetInt(c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(dict.GetFloat(c.key, -1), c.asFloat);
    }
}
