/*
 * Tests ParseNumber, which reads a whole string as an int32_t and returns std::nullopt when the
 * text is not a number or does not fit, and ParseNumberOr, which puts a fallback in place of
 * nullopt. Accepted text is leading spaces, one optional sign, then either decimal digits or a $,
 * x, X, 0x or 0X prefix followed by hex digits, with any number of leading zeros.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "skins/NumberSyntax.h"

namespace {

struct NumberCase {
    std::string text;
    // nullopt means the text must be rejected.
    std::optional<int32_t> value;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c)
{
    // Quoted so leading or trailing spaces stay visible in failure output.
    return out << '"' << c.text << '"';
}

class NumberSyntaxTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberSyntaxTest, ReadsAsTheFormatSays)
{
    // The range is judged on the signed value: -$80000000 gives INT32_MIN, while $80000000 and
    // $FFFFFFFF are rejected rather than wrapping to negatives.
    EXPECT_EQ(ParseNumber(GetParam().text), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal, NumberSyntaxTest, testing::Values(
    NumberCase{"0", 0},
    NumberCase{"42", 42},
    NumberCase{"+42", 42},
    NumberCase{"-42", -42},
    NumberCase{"-0", 0},
    NumberCase{"007", 7},
    NumberCase{"   12", 12},
    NumberCase{"  -12", -12},
    NumberCase{"2147483647", 2147483647},
    NumberCase{"-2147483648", INT32_MIN},
    NumberCase{"2147483648", std::nullopt},
    NumberCase{"-2147483649", std::nullopt},
    NumberCase{"99999999999999999999", std::nullopt},
    NumberCase{"00000000000000000000000000000000000000000005", 5}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hexadecimal, NumberSyntaxTest, testing::Values(
    NumberCase{"$10", 16},
    NumberCase{"x10", 16},
    NumberCase{"X1f", 31},
    NumberCase{"0x10", 16},
    NumberCase{"0XaBc", 0xABC},
    NumberCase{"-$10", -16},
    NumberCase{"+0x10", 16},
    NumberCase{"  $ff", 255},
    NumberCase{"$7FFFFFFF", 2147483647},
    NumberCase{"-$80000000", INT32_MIN},
    NumberCase{"$80000000", std::nullopt},
    NumberCase{"$FFFFFFFF", std::nullopt},
    NumberCase{"$100000000", std::nullopt},
    NumberCase{"$0000000000000000001", 1}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(NotNumbers, NumberSyntaxTest, testing::Values(
    NumberCase{"", std::nullopt},
    NumberCase{"   ", std::nullopt},
    NumberCase{"-", std::nullopt},
    NumberCase{"+", std::nullopt},
    NumberCase{"$", std::nullopt},
    NumberCase{"0x", std::nullopt},
    NumberCase{"-$", std::nullopt},
    NumberCase{"$-10", std::nullopt},      // the sign comes first
    NumberCase{"--5", std::nullopt},
    NumberCase{"+-5", std::nullopt},
    NumberCase{"- 5", std::nullopt},
    NumberCase{"5 ", std::nullopt},        // nothing may follow
    NumberCase{"\t5", std::nullopt},       // only spaces lead
    NumberCase{"5x", std::nullopt},
    NumberCase{"00x10", std::nullopt},
    NumberCase{"0x0x1", std::nullopt},
    NumberCase{"$$1", std::nullopt},
    NumberCase{"1f", std::nullopt},        // hex digits need a prefix
    NumberCase{"$1g", std::nullopt},
    NumberCase{"1.5", std::nullopt},
    NumberCase{"1,5", std::nullopt},
    NumberCase{"abc", std::nullopt},
    NumberCase{std::string("1\0", 2), std::nullopt},
    NumberCase{"\xEF\xBC\x91", std::nullopt}));  // a full-width digit is no digit

TEST(NumberSyntax, FallbackStandsInForAnythingThatIsNotANumber)
{
    // The fallback replaces only text that does not parse, the empty string included; "0x10" and
    // "-500" still yield their own values.
    EXPECT_EQ(ParseNumberOr("abc", -3000), -3000);
    // clang-format on
    EXPECT_EQ(ParseNumberOr("", 100), 100);
    EXPECT_EQ(ParseNumberOr("0x10", 100), 16);
    EXPECT_EQ(ParseNumberOr("-500", -3000), -500);
}

}  // namespace
