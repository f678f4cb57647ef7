/*
 * Checks the Decimal type against tables of input text, expected text and exponent. The tables
 * cover parsing, integer construction, signed zero, the four operations rounded half-even to 28
 * significant digits, extreme exponents, comparison, quantizing and fixed notation. Most tests
 * loop over a vector of cases and attach the inputs to each failure, so one bad row does not hide
 * the others. The last part runs the CompactDecimal route beside Decimal: compact::check evaluates
 * each operation through Decimal, through the routed CompactDecimal functions and through the
 * optional 128-bit-only functions, and requires the same text or the same error message, while a
 * Tally counts how often the 128-bit path answered.
 */
#include "support/decimal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "quorvane/quorvane.hpp"

namespace {

using quorvane::Error;
using quorvane::support::CompactDecimal;
using quorvane::support::Decimal;

// Turns a table literal into a Decimal. A literal that does not parse throws std::invalid_argument
// rather than Error, so a typo in a table fails as an unexpected exception and cannot pass as an
// expected Decimal failure.
Decimal d(const std::string& text) {
    auto value = Decimal::parse(text);
    if (!value)
        throw std::invalid_argument("test literal does not parse: " + text);
    return *value;
}

TEST(Decimal, ParsesExactlyKeepingSignAndExponent) {
    struct Case {
        std::string text;
        std::string shown;
        std::int64_t exponent;
    };
    // Parsing keeps trailing zeros in the coefficient, so "1234.50" has exponent -2, and adds a
    // written exponent to the places: "-2.50e-1" is coefficient 250 at exponent -2 - 1 = -3.
    // to_string switches to E notation for a positive exponent or a very small value: "0.000001"
    // stays plain while "0.0000001" becomes "1E-7".
    const std::vector<Case> cases = {
        {"1234.50", "1234.50", -2},
        {"-0.000", "-0.000", -3},
        {"+7", "7", 0},
        {"5.", "5", 0},
        {".5", "0.5", -1},
        {"007", "7", 0},
        {"1e-07", "1E-7", -7},
        {"1e+16", "1E+16", 16},
        {"1.5E3", "1.5E+3", 2},
        {"-2.50e-1", "-0.250", -3},
        {"0.000001", "0.000001", -6},
        {"0.0000001", "1E-7", -7},
        {"123456789012345678901234567890123456789", "123456789012345678901234567890123456789", 0},
        {"\u0661\u0662.\u0665", "12.5", -1},  // Arabic-Indic digits
        {"\u096A\u0968", "42", 0},            // Devanagari digits
        {"\uFF11\uFF10", "10", 0},            // fullwidth digits
    };
    for (const auto& c : cases) {
        auto value = Decimal::parse(c.text);
        // ASSERT rather than EXPECT, because the lines below dereference value.
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->to_string(), c.shown) << c.text;
        EXPECT_EQ(value->exponent(), c.exponent) << c.text;
    }
}

TEST(Decimal, RejectsWhatIsNoPlainDecimalNumber) {
    // Surrounding spaces, separators, words for non-finite values, hex and exponents past the
    // accepted range all fail as a whole; parse does not read a prefix and stop.
    for (const char* text : {"",
                             "+",
                             "-",
                             ".",
                             "-.",
                             "e5",
                             "1e",
                             "1e+",
                             "1.2.3",
                             "1,000",
                             " 1",
                             "1 ",
                             "NaN",
                             "Infinity",
                             "inf",
                             "0x10",
                             "1_000",
                             "--1",
                             "1e5.5",
                             "\u00bd",
                             "1E+1000000000000000001",
                             "1E-99999999999999999999"}) {
        EXPECT_FALSE(Decimal::parse(text)) << text;
    }
}

// The texts of int64 min and uint64 max must come out exact. from_parts takes sign, coefficient
// and exponent, so (true, 12345, -2) is -123.45.
TEST(Decimal, BuildsFromEveryIntegerExactly) {
    EXPECT_EQ(Decimal(0).to_string(), "0");
    EXPECT_EQ(Decimal(-42).to_string(), "-42");
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).to_string(),
              "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).to_string(),
              "18446744073709551615");
    EXPECT_EQ(Decimal::from_parts(true, 12345, -2).to_string(), "-123.45");
}

TEST(Decimal, SignsOfZero) {
    // -0.00 keeps its sign bit but is not negative, equals 0 and does not order below it. Only
    // -0.001 counts as negative.
    Decimal negative_zero = d("-0.00");
    EXPECT_TRUE(negative_zero.is_zero());
    EXPECT_TRUE(negative_zero.sign_bit());
    EXPECT_FALSE(negative_zero.is_negative());
    EXPECT_EQ(negative_zero, Decimal(0));
    EXPECT_FALSE(negative_zero < Decimal(0));
    EXPECT_TRUE(d("-0.001").is_negative());
    // Negating 0 shows "0" and negating -0.00 shows "0.00" with its exponent kept, while a nonzero
    // value just flips its sign.
    EXPECT_EQ((-Decimal(0)).to_string(), "0");
    EXPECT_EQ((-negative_zero).to_string(), "0.00");
    EXPECT_EQ((-d("1.50")).to_string(), "-1.50");
}

// One row of the arithmetic table, read by apply.
struct ArithmeticCase {
    std::string a;
    char op;
    std::string b;
    std::string expected;
};

// Each operand goes through d, so a bad literal throws before any arithmetic. Any op other than
// '+', '-' or '*' takes the division branch.
Decimal apply(const ArithmeticCase& c) {
    switch (c.op) {
        case '+':
            return d(c.a) + d(c.b);
        case '-':
            return d(c.a) - d(c.b);
        case '*':
            return d(c.a) * d(c.b);
        default:
            return d(c.a) / d(c.b);
    }
}

TEST(Decimal, ArithmeticRoundsToTwentyEightDigitsHalfEven) {
    // Each expected string fixes both value and exponent. Ties go to the even digit: ...678 + 0.5
    // stays ...678 and ...679 + 0.5 becomes ...680, while anything above half, such as
    // 0.50000000000000000001, rounds up. Exact quotients keep the exponent difference where they
    // can: 100 / 0.5 has exponent 0 - (-1) = 1 and coefficient 20, shown as 2.0E+2, while 1 / 4
    // needs exponent -2 to stay exact.
    const std::vector<ArithmeticCase> cases = {
        // Sums take the smaller exponent.
        {"1.5", '+', "2.25", "3.75"},
        {"1", '+', "1.00", "2.00"},
        {"1.30", '-', "1.3", "0.00"},
        {"5", '+', "-5", "0"},
        {"-5", '+', "5.0", "0.0"},
        {"-0", '+', "-0", "-0"},
        {"0", '+', "-0", "0"},
        {"0", '-', "0", "0"},
        {"-0", '-', "0", "-0"},
        {"0.00", '+', "7", "7.00"},
        {"-3", '+', "1", "-2"},
        {"1", '-', "3.5", "-2.5"},
        // 29 significant digits are rounded to 28, ties to the even digit.
        {"9999999999999999999999999999", '+', "1", "1.000000000000000000000000000E+28"},
        {"1234567890123456789012345678", '+', "0.5", "1234567890123456789012345678"},
        {"1234567890123456789012345679", '+', "0.5", "1234567890123456789012345680"},
        {"1234567890123456789012345678", '+', "0.50000000000000000001",
         "1234567890123456789012345679"},
        {"1", '+', "1E-1000", "1.000000000000000000000000000"},
        {"1", '-', "1E-1000", "1.000000000000000000000000000"},
        {"1", '-', "1E-28", "0.9999999999999999999999999999"},
        {"1E+1000", '+', "-1", "1.000000000000000000000000000E+1000"},
        // Products add exponents.
        {"1234.5678", '*', "0.25", "308.641950"},
        {"1.5", '*', "1000", "1500.0"},
        {"12", '*', "0.00000025", "0.00000300"},
        {"1234.50", '*', "0.001", "1.23450"},
        {"-5", '*', "0", "-0"},
        {"-5", '*', "-0.5", "2.5"},
        {"1.1", '*', "1.1", "1.21"},
        {"12345678901234.5", '*', "12345678901234.5", "152415787532386691205623990.2"},
        // Quotients: exact ones reach for the difference of exponents.
        {"1000", '/', "3", "333.3333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"-1", '/', "3", "-0.3333333333333333333333333333"},
        {"1", '/', "4", "0.25"},
        {"10", '/', "2", "5"},
        {"1.00", '/', "2", "0.50"},
        {"1", '/', "8", "0.125"},
        {"100", '/', "0.5", "2.0E+2"},
        {"0.00", '/', "5", "0.00"},
        {"-6", '/', "3", "-2"},
        {"1", '/', "7", "0.1428571428571428571428571429"},
        {"123456789012345678901234567890", '/', "1", "1.234567890123456789012345679E+29"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(apply(c).to_string(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

// A rounded quotient times its divisor need not give back the dividend. 50/31 × 31 gives 49.99…,
// so that quotient was rounded down. 100/31 × 31 lands on 100, written with 28 significant digits
// once the product is itself rounded.
TEST(Decimal, RoundTripsThroughRoundedQuotients) {
    EXPECT_EQ((Decimal(50) / Decimal(31) * Decimal(31)).to_string(),
              "49.99999999999999999999999999");
    EXPECT_EQ((Decimal(100) / Decimal(31) * Decimal(31)).to_string(),
              "100.0000000000000000000000000");
}

// These cases place the smallest exponent at -1000026. 1E-999999 × 1E-100 would need exponent
// -1000099, so every digit is rounded away, leaving a zero that keeps its sign.
TEST(Decimal, ExtremeExponents) {
    // Far below the smallest exponent a result fades to zero, digit by digit.
    EXPECT_EQ((d("1E-999999") * d("1E-100")).to_string(), "0E-1000026");
    EXPECT_EQ((d("-1E-999999") * d("1E-100")).to_string(), "-0E-1000026");
    // 123 at exponent -1000027 is one place too low: 12.3 rounds half-even to 12 at -1000026,
    // shown as 1.2E-1000025.
    EXPECT_EQ((d("123") * d("1E-1000027")).to_string(), "1.2E-1000025");
    // A zero product's exponent is capped at the largest exponent, 999999, instead of failing.
    EXPECT_EQ((d("0") * d("1E+2000000")).to_string(), "0E+999999");
    // Exponents in text may reach 10^18; results beyond the largest exponent fail.
    EXPECT_GT(d("1E+1000000000000000000"), d("1E+999999"));
    // 9E+999999 × 10 needs exponent 1000000, and a nonzero result cannot be rounded up to a
    // smaller exponent, so it throws.
    EXPECT_THROW(d("9E+999999") * Decimal(10), Error);
    EXPECT_THROW(d("1E+1000000000000000000") + Decimal(1), Error);
    // An addend far below the other's last digit only affects rounding, so 1 + 1E-10^18 is 1
    // written with 28 digits.
    EXPECT_EQ((d("1E-1000000000000000000") + Decimal(1)).to_string(),
              "1.000000000000000000000000000");
}

TEST(Decimal, DivisionByZeroFails) {
    // The zero divisor 0.00 gives the same fixed message as any other zero divisor, and 0 / 0 also
    // throws rather than giving zero.
    try {
        (void)(Decimal(1) / d("0.00"));
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "decimal division by zero");
    }
    EXPECT_THROW((void)(Decimal(0) / Decimal(0)), Error);
}

TEST(Decimal, ComparesValues) {
    struct Case {
        std::string a;
        std::string b;
        int expected;  // sign of a - b
    };
    // Equal values with different exponents compare equal, zeros of either sign compare equal, and
    // exponents beyond the arithmetic range, such as 1E+1000000000, are still ordered.
    const std::vector<Case> cases = {
        {"1.0", "1.00", 0},
        {"-0", "0.000", 0},
        {"0.1", "0.10000000001", -1},
        {"-2", "-1", -1},
        {"-1", "-2", 1},
        {"1E+3", "999.999", 1},
        {"-0.5", "0", -1},
        {"0", "-0.5", 1},
        {"5", "-5", 1},
        {"9.99", "10", -1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
        {"1E+1000000000", "5", 1},
        {"1E-1000000000", "0", 1},
    };
    for (const auto& c : cases) {
        auto order = Decimal::compare(d(c.a), d(c.b));
        // Only the sign of compare's result is checked, so it may return any magnitude.
        int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Decimal, QuantizesHalfEven) {
    struct Case {
        std::string value;
        std::int64_t places;
        std::string expected;
    };
    // quantize sets the exponent to -places and rounds half-even: 0.125 to 2 places becomes 0.12,
    // 0.135 becomes 0.14, and 0.005 becomes 0.00 while 0.0051 becomes 0.01. Negative places round
    // to the left: 1234 to -2 places is 12 at exponent 2, shown as 1.2E+3. The sign of zero
    // survives, as in -0.001 giving -0.00.
    const std::vector<Case> cases = {
        {"0.0000025", 6, "0.000002"},
        {"1.0000005", 6, "1.000000"},
        {"0.1234567", 6, "0.123457"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"2.5", 0, "2"},
        {"3.5", 0, "4"},
        {"-2.5", 0, "-2"},
        {"-0.001", 2, "-0.00"},
        {"5", 2, "5.00"},
        {"0", 3, "0.000"},
        {"-0", 1, "-0.0"},
        {"1E-7", 0, "0"},
        {"0.004", 2, "0.00"},
        {"0.005", 2, "0.00"},
        {"0.0051", 2, "0.01"},
        {"1E+16", 0, "10000000000000000"},
        {"1234.5678", 2, "1234.57"},
        {"999999999999999999999999999.4", 0, "999999999999999999999999999"},
        {"0.99999999999999999999999999999", 27, "1.000000000000000000000000000"},
        {"1234", -2, "1.2E+3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d(c.value).quantize(c.places).to_string(), c.expected)
            << c.value << " to " << c.places;
    }
}

TEST(Decimal, QuantizeFailsBeyondTwentyEightDigits) {
    // Failures come from a coefficient over 28 digits or an exponent out of range. 28 nines .5 is
    // a tie on the odd digit 9, so it rounds up to 10^28, which is 29 digits. 5 to 1000027 places
    // needs exponent -1000027, and 5 to -1000000 places needs exponent 1000000.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"12345678901234567890123456789", 0},   // 29 digits
        {"123456789012345678901234567", 2},     // 27 before the point, 2 after
        {"9999999999999999999999999999.5", 0},  // fits, until the carry
        {"0.99999999999999999999999999999", 28}, {"5", 1000027}, {"5", -1000000},
    };
    for (const auto& [value, places] : cases) {
        EXPECT_THROW((void)d(value).quantize(places), Error) << value << " to " << places;
    }
    try {
        (void)d("123456789012345678901234567").quantize(2);
        FAIL() << "no failure";
    } catch (const Error& e) {
        // The message echoes the value and the places.
        EXPECT_STREQ(e.what(),
                     "cannot write 123456789012345678901234567 with 2 decimal places: an "
                     "amount holds at most 28 significant digits");
    }
    // Exactly 28 digits at 0 places is the most that fits.
    EXPECT_EQ(d("1234567890123456789012345678").quantize(0).to_string(),
              "1234567890123456789012345678");
}

TEST(Decimal, WritesFixedNotation) {
    struct Case {
        std::string value;
        bool thousands;
        std::string expected;
    };
    // to_fixed never uses an exponent and drops the sign of zero. Thousands separators group only
    // the digits before the point, in threes counted from the point.
    const std::vector<Case> cases = {
        {"1234567.891", true, "1,234,567.891"},
        {"-1234567.891", true, "-1,234,567.891"},
        {"1234567.891", false, "1234567.891"},
        {"123", true, "123"},
        {"1234", true, "1,234"},
        {"100000", true, "100,000"},
        {"-999", true, "-999"},
        {"0.05", true, "0.05"},
        {"-0.000", false, "0.000"},
        {"-0", true, "0"},
        {"1E+3", true, "1,000"},
        {"0E+3", false, "0"},
        {"1E-7", false, "0.0000001"},
        {"12345678901234567890", true, "12,345,678,901,234,567,890"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d(c.value).to_fixed(c.thousands), c.expected) << c.value;
    }
}

TEST(Decimal, PlacesWithoutTrailingZeros) {
    // Trailing zeros of the coefficient are dropped before counting places: 2.500E-3 is 0.0025, so
    // 4. A positive exponent gives 0, not a negative count.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"1", 0},    {"1000", 0},  {"1E+3", 0},       {"0", 0},        {"0.000", 0},
        {"0.5", 1},  {"1.50", 1},  {"-0.5", 1},       {"0.25", 2},     {"0.001", 3},
        {"1e-3", 3}, {"10.10", 1}, {"0.00000025", 8}, {"2.500E-3", 4},
    };
    for (const auto& [value, places] : cases) {
        EXPECT_EQ(d(value).places_without_trailing_zeros(), places) << value;
    }
}

// The 128-bit route against Decimal: the same text (sign, coefficient, exponent) or the same
// failure, for every operation the burn matrix and its cells use.
namespace compact {

// Turns a result or an Error into one string, so both routes must agree on the error message as
// well as the value. Other exception types are not caught.
std::string outcome(const std::function<Decimal()>& op) {
    try {
        return op().to_string();
    } catch (const Error& e) {
        return std::string("error: ") + e.what();
    }
}

// Converts back to Decimal, so compact results are written by the same to_string as the reference.
std::string shown(const CompactDecimal& value) {
    return quorvane::support::to_decimal(value).to_string();
}

// Takes value() of to_compact's result without checking it, so every operand used in these tests
// must convert.
CompactDecimal c(const Decimal& value) {
    return quorvane::support::to_compact(value).value();
}

// Counts the operations done in 128 bits alone, which must agree with Decimal's.
struct Tally {
    // Operations answered by the 128-bit-only functions.
    int native = 0;
    // Every operation checked.
    int all = 0;
};

// The Decimal outcome is the reference. The routed CompactDecimal function, converted back, must
// match it, error text included. The *_in_128_bits function may decline by returning an empty
// optional; only when it answers is its result compared and counted as native.
void check(const Decimal& a, const Decimal& b, std::int64_t places, Tally& tally) {
    namespace s = quorvane::support;
    // The trace attaches the operands and places to every failure below, together with the op name
    // added inside the loop.
    SCOPED_TRACE(a.to_string() + " and " + b.to_string() + ", " + std::to_string(places) +
                 " places");
    struct Op {
        char name;
        std::function<Decimal()> exact;
        std::function<CompactDecimal()> routed;
        std::function<std::optional<CompactDecimal>()> native;
    };
    const Op ops[] = {
        {'+', [&] { return a + b; }, [&] { return s::add(c(a), c(b)); },
         [&] { return s::add_in_128_bits(c(a), c(b)); }},
        {'*', [&] { return a * b; }, [&] { return s::multiply(c(a), c(b)); },
         [&] { return s::multiply_in_128_bits(c(a), c(b)); }},
        {'/', [&] { return a / b; }, [&] { return s::divide(c(a), c(b)); },
         [&] { return s::divide_in_128_bits(c(a), c(b)); }},
        {'q', [&] { return a.quantize(places); }, [&] { return s::quantize(c(a), places); },
         [&] { return s::quantize_in_128_bits(c(a), places); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        std::string expected = outcome(op.exact);
        EXPECT_EQ(outcome([&] { return s::to_decimal(op.routed()); }), expected);
        ++tally.all;
        // native is called outside outcome, so for inputs where Decimal throws it must return
        // nothing rather than throw.
        if (auto native = op.native()) {
            ++tally.native;
            EXPECT_EQ(shown(*native), expected);
        }
    }
    // Fixed notation of what a cell shows once rounded to its places.
    try {
        // Rounding is done on the Decimal side; the compact form of that rounded value must then
        // write the same fixed text with and without thousands separators.
        Decimal rounded = a.quantize(places);
        for (bool thousands : {false, true})
            EXPECT_EQ(s::to_fixed(c(rounded), thousands), rounded.to_fixed(thousands));
    } catch (const Error&) {
        // Too many digits for the places: the comparison above covered the failure.
    }
}

}  // namespace compact

TEST(CompactDecimal, AgreesWithDecimalOnRoundingCases) {
    // Ties, carries, 28- and 29-digit coefficients, signs of zero, exponents far apart.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"9999999999999999999999999999", "1"},
        {"1234567890123456789012345678", "0.5"},
        {"1234567890123456789012345679", "0.5"},
        {"1234567890123456789012345678", "0.50000000000000000001"},
        {"1", "1E-1000"},
        {"1", "-1E-28"},
        {"1000", "3"},
        {"50", "31"},
        {"-1", "3"},
        {"1.00", "2"},
        {"-0", "-0"},
        {"0", "-0"},
        {"0.00", "7"},
        {"-5", "5.0"},
        {"12345678901234.5", "12345678901234.5"},
        {"123456789012345678901234567890", "1"},
        {"99999999999999999999999999995", "7"},
        {"333.3333333333333333333333333", "3"},
        {"0.9999999999999999999999999999", "1E-28"},
        {"5E-1000020", "1E-10"},
        {"9E+999990", "1E+10"},
    };
    compact::Tally tally;
    for (const auto& [a, b] : pairs) {
        for (std::int64_t places : {0, 2, 6, 27})
            compact::check(d(a), d(b), places, tally);
    }
    // Spreading as the burn matrix does: (amount / days) × days, summed.
    namespace s = quorvane::support;
    // The compact route must reproduce the rounding Decimal showed for 50/31 × 31.
    EXPECT_EQ(
        compact::shown(s::multiply(s::divide(compact::c(50), compact::c(31)), compact::c(31))),
        "49.99999999999999999999999999");
}

TEST(CompactDecimal, AgreesWithDecimalOnRandomAmounts) {
    // A fixed seed makes every run draw the same amounts.
    std::mt19937_64 random(20241217);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Mostly amounts like a plan's (a few digits, cents), some of 28 to 38 digits.
    auto amount = [&] {
        // One amount in four has 20 to 38 digits and the rest 1 to 9; one in five is negative; the
        // exponent is drawn from -30 to 3.
        int digits = pick(0, 3) == 0 ? pick(20, 38) : pick(1, 9);
        std::string text = pick(0, 4) == 0 ? "-" : "";
        for (int i = 0; i < digits; ++i)
            text += static_cast<char>('0' + pick(i == 0 && digits > 1 ? 1 : 0, 9));
        return Decimal::from_parts(text[0] == '-', mpz_class(text.substr(text[0] == '-'), 10),
                                   pick(-30, 3));
    };
    // After the 3000 random checks of four ops each, about 12000 in all, more than three quarters
    // must have been answered in 128 bits; tally.all * 3 / 4 uses integer division, e.g. 12000 × 3
    // / 4 = 9000.
    compact::Tally tally;
    for (int i = 0; i < 3000; ++i)
        compact::check(amount(), amount(), pick(0, 8), tally);
    // Sums of spread amounts, cell by cell, as a long matrix row collects them.
    namespace s = quorvane::support;
    // Each row sums 20 terms of total / days × part in both routes. Every intermediate result is
    // rounded on each side, so the roundings must agree at every step, not only in the final text.
    for (int row = 0; row < 200; ++row) {
        Decimal exact;
        CompactDecimal routed{};
        for (int k = 0; k < 20; ++k) {
            Decimal total = amount();
            Decimal days(pick(1, 400));
            Decimal part(pick(1, 31));
            exact += total / days * part;
            routed = s::add(routed, s::multiply(s::divide(compact::c(total), compact::c(days)),
                                                compact::c(part)));
        }
        EXPECT_EQ(compact::shown(routed), exact.to_string());
    }
    // Most operations on such amounts never need GMP.
    EXPECT_GT(tally.native, tally.all * 3 / 4);
}

}  // namespace
