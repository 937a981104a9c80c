/*
 * Checks the conversion between numbers and text: formatting gives the shortest text that reads
 * back to the same bits, and parsing takes a whole, strictly written number or fails. Formatting
 * and parsing are tested against each other on edge values and on random bit patterns. Further
 * tests switch the C locale or a stream's locale to a decimal comma and expect the text to keep
 * its point.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Vector3.h"

namespace engine {
namespace {

TEST(FloatTextTest, FormatsTheShortestText) {
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(1.0f), "1");
    EXPECT_EQ(FormatFloat(-2.5f), "-2.5");
    // Eight digits are needed here: 0.3333333 would read back as the float just below.
    EXPECT_EQ(FormatFloat(1.0f / 3), "0.33333334");
    EXPECT_EQ(FormatFloat(-0.0f), "-0");
    EXPECT_EQ(FormatFloat(1e20f), "1e+20");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    // A float widened to double prints its full binary value; the float form must not.
    EXPECT_EQ(FormatDouble(0.1f), "0.10000000149011612");
}

TEST(FloatTextTest, EveryFloatReadsBackBitForBit) {
    auto roundTrips = [](float f) {
        float back = 0;
        // The bits are compared because == treats 0 and -0 as equal and would miss a lost sign.
        return ParseFloat(FormatFloat(f), back) && std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(f);
    };
    // Both zeros, values with no exact float form, the largest finite float, the smallest normal
    // magnitude, subnormals and infinity. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // literal is already rounded to 16777216.
    for (float f : {0.0f, -0.0f, 0.1f, 1.0f / 3, 123456789.0f, 16777217.0f, 3.4028235e38f, -1.17549435e-38f,
                    std::numeric_limits<float>::denorm_min(), 7.006492e-45f, std::numeric_limits<float>::infinity()}) {
        EXPECT_TRUE(roundTrips(f)) << FormatFloat(f);
    }
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach the whole range of exponents, which evenly spread values would hardly
        // do.
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // True only for NaN, whose payload bits the text does not carry.
        if (f != f) continue;
        ASSERT_TRUE(roundTrips(f)) << FormatFloat(f);
    }
    for (int i = 0; i < 2000; ++i) {
        // Two 32-bit draws make one double. The cast comes before the shift because shifting a
        // 32-bit value by 32 is undefined.
        double d = std::bit_cast<double>((static_cast<std::uint64_t>(random()) << 32) | random());
        if (d != d) continue;
        double back = 0;
        ASSERT_TRUE(ParseDouble(FormatDouble(d), back)) << FormatDouble(d);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << FormatDouble(d);
    }
}

TEST(FloatTextTest, ParseAcceptsOnlyAWholeNumber) {
    struct Case { const char* text; bool ok; float value; };
    // One leading sign is accepted, but not two, nor a sign alone. Spaces, a comma, a suffix and
    // hex are refused, and so is 1e39, which is above the largest float of about 3.4e38.
    for (const Case& c : {Case{"1.5", true, 1.5f}, {"-1.5", true, -1.5f}, {"+1.5", true, 1.5f}, {"2", true, 2},
                          {".5", true, 0.5f}, {"1e3", true, 1000}, {"-2.5E-1", true, -0.25f}, {"1,5", false, 0},
                          {" 1.5", false, 0}, {"1.5 ", false, 0}, {"", false, 0}, {"+", false, 0}, {"-", false, 0},
                          {"+-1", false, 0}, {"++1", false, 0}, {"1.5f", false, 0}, {"abc", false, 0},
                          {"1e39", false, 0}, {"0x10", false, 0}}) {
        // 42 is a marker: a failed parse must leave the caller's value untouched.
        float out = 42;
        EXPECT_EQ(ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 42.0f) << '"' << c.text << '"';
    }
    double d = 0;
    // The same text that overflows a float fits a double, whose limit is near 1.8e308; 1e400 is
    // beyond that too.
    EXPECT_TRUE(ParseDouble("1e39", d));
    EXPECT_EQ(d, 1e39);
    EXPECT_FALSE(ParseDouble("1e400", d));
}

TEST(FloatTextTest, ParseIntIsStrictAndThirtyTwoBit) {
    struct Case { const char* text; bool ok; int value; };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus is applied. The values one step outside either limit must fail, not wrap.
    for (const Case& c : {Case{"0", true, 0}, {"42", true, 42}, {"+7", true, 7}, {"-7", true, -7},
                          {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
                          {"2147483648", false, 0}, {"-2147483649", false, 0}, {"7.0", false, 0}, {" 7", false, 0},
                          {"7 ", false, 0}, {"", false, 0}, {"+", false, 0}, {"+-7", false, 0}, {"0x10", false, 0},
                          {"1e3", false, 0}}) {
        int out = 42;
        EXPECT_EQ(ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 42) << '"' << c.text << '"';
    }
    // A view into a longer buffer parses only its own characters.
    std::string_view digits = std::string_view("123456").substr(0, 3);
    int out = 0;
    EXPECT_TRUE(ParseInt(digits, out));
    EXPECT_EQ(out, 123);
}

// Switches the C locale to a comma-decimal one for one test and restores it after.
class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null name only asks for the current locale. The result is copied because later
        // setlocale calls may overwrite the returned buffer.
        _previousC = std::setlocale(LC_ALL, nullptr);
        // Locale names differ between systems, so several are tried until one is installed and
        // really prints a comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
            if (std::string(buffer) == "1,5") {
                _active = true;
                return;
            }
        }
        // A candidate may have been set and then rejected for not printing a comma, so the old
        // locale is put back here. TearDown still runs after a skip, but does nothing while
        // _active is false.
        std::setlocale(LC_ALL, _previousC.c_str());
        GTEST_SKIP() << "no comma-decimal locale is installed";
    }
    void TearDown() override {
        if (_active) std::setlocale(LC_ALL, _previousC.c_str());
    }

private:
    std::string _previousC;
    bool _active = false;
};

TEST_F(CommaLocaleTest, TextKeepsTheDecimalPoint) {
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(FormatDouble(-0.25), "-0.25");
    float f = 0;
    EXPECT_TRUE(ParseFloat("1.5", f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_FALSE(ParseFloat("1,5", f));
    double d = 0;
    EXPECT_TRUE(ParseDouble("2.75", d));
    EXPECT_EQ(d, 2.75);
}

// Supplies a decimal comma without needing an installed locale, so the stream test can run on any
// system.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(FloatTextTest, PrintingIgnoresTheStreamLocale) {
    std::ostringstream out;
    // The locale takes ownership of the facet and deletes it, so there is no delete here.
    out.imbue(std::locale(std::locale::classic(), new CommaDecimal));
    out << 0.5f << ' ' << Vector3(0.5f, 1, 2);
    // The bare 0.5f prints as "0,5", which proves that the stream's locale is in effect, while the
    // vector after it keeps its points.
    EXPECT_EQ(out.str(), "0,5 (0.5, 1, 2)");
}

} // namespace
} // namespace engine
