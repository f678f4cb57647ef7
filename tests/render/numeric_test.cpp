/*
 * Tests the render module's numeric-cell helpers. They read a JSON cell into an exact decimal
 * amount plus the format it was written in: prefix, suffix, decimal places and thousands commas.
 * They also write an amount back in such a format, scale it by a display factor, and merge the
 * formats of several cells. The helpers parsed and show chain these calls in the order the
 * renderer uses: parse the cell, coerce the factor, then format the amount under the cell's
 * written format and that factor. Most tests are case tables run in a loop, with the raw input
 * streamed into each failure message.
 */
#include "render/numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/quorvane.hpp"

namespace {

using quorvane::Error;
using quorvane::Json;
using quorvane::render::_coerce_display_factor;
using quorvane::render::_format_numeric_display;
using quorvane::render::_format_numeric_table_value;
using quorvane::render::_merge_numeric_specs;
using quorvane::render::_numeric_display_spec;
using quorvane::render::_parse_numeric_table_value;
using quorvane::render::NumericFormat;
using quorvane::render::NumericValue;
using quorvane::support::Decimal;

// These are the exact texts _coerce_display_factor throws. DisplayFactor.FailsWithItsTwoMessages
// compares e.what() with them byte for byte, so rewording a thrown message means changing it here
// too.
const char* const NOT_NUMERIC = "style.table_columns display_factor must be numeric when provided";
const char* const NOT_FINITE = "style.table_columns display_factor must be a finite number";

// Shorthand for exact decimal literals in the case tables. The .value() call assumes the text
// parses, so only well-formed literals belong here.
Decimal d(const std::string& text) {
    return Decimal::parse(text).value();
}

// Turns a rejected cell into std::invalid_argument naming the dumped JSON. A row that unexpectedly
// fails to parse then reports its input instead of dereferencing an empty result.
NumericValue parsed(const Json& raw) {
    auto value = _parse_numeric_table_value(raw);
    if (!value)
        throw std::invalid_argument("not numeric: " + raw.dump());
    return *value;
}

// What a cell shows for a raw value under a display factor (null: none).
std::string show(const Json& raw, const Json& factor = nullptr) {
    // A null factor coerces to exactly 1, so show(raw) prints the value unscaled. The parsed value
    // is passed twice: its amount is the number to scale, and the value itself is the written
    // format to copy.
    NumericValue value = parsed(raw);
    return _format_numeric_display(value.amount, value, _coerce_display_factor(factor));
}

TEST(NumericValue, ReadsTextsWithTheirFormat) {
    struct Case {
        std::string text;
        std::string amount;
        std::string prefix;
        std::string suffix;
        std::int64_t places;
        bool thousands;
    };
    // Each row gives the text, the exact amount and the format parts the parser should record.
    // "5." reads the lone point as a suffix, not as a fraction. "1234,567" still counts as
    // comma-grouped although its first group has four digits. "007" loses its leading zeros, and
    // "-0.00" keeps both its sign and its two places.
    const std::vector<Case> cases = {
        {"$1,234.50", "1234.50", "$", "", 2, true},
        {"1,500 k", "1500", "", "k", 0, true},
        {"1,500k", "1500", "", "k", 0, true},
        {"USD 1,000", "1000", "USD", "", 0, true},
        {"Cost: 5", "5", "Cost:", "", 0, false},
        {"5 USD", "5", "", "USD", 0, false},
        {"12%", "12", "", "%", 0, false},
        {"5.", "5", "", ".", 0, false},
        {"~3 days", "3", "~", "days", 0, false},
        {"$-5", "-5", "$", "", 0, false},
        {"x-5", "-5", "x", "", 0, false},
        {"-1,234,567.891", "-1234567.891", "", "", 3, true},
        {"+42", "42", "", "", 0, false},
        {"007", "7", "", "", 0, false},
        {"Phase 2", "2", "Phase", "", 0, false},
        {"Version 1.0", "1.0", "Version", "", 1, false},
        {"1234,567", "1234567", "", "", 0, true},
        {"m2", "2", "m", "", 0, false},
        {"-0.00", "-0.00", "", "", 2, false},
        {"12345678901234567890123456789012", "12345678901234567890123456789012", "", "", 0, false},
        {"Total, net: 1,000,000.0 EUR/yr.", "1000000.0", "Total, net:", "EUR/yr.", 1, true},
        // Digits of other scripts count by their value; places count characters, not bytes.
        {"\u0661,\u0662\u0663\u0664.\u0665\u0660 \u0631.\u0633", "1234.50", "", "\u0631.\u0633", 2,
         true},
        {"\u20B9 \u096B\u0966", "50", "\u20B9", "", 0, false},
        // Unicode white space around the parts is dropped; U+180E is no white space.
        {"\u00a0 $5\u3000", "5", "$", "", 0, false},
        {"5\u2003h\u2029", "5", "", "h", 0, false},
        {"\x1c"
         "5\x1f",
         "5", "", "", 0, false},
        {"\u180e5", "5", "\u180e", "", 0, false},
    };
    for (const auto& c : cases) {
        auto value = _parse_numeric_table_value(Json(c.text));
        // ASSERT_TRUE ends the test at the first row that fails to parse, so the dereferences
        // below never touch an empty result.
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->amount.to_string(), c.amount) << c.text;
        EXPECT_EQ(value->written.prefix, c.prefix) << c.text;
        EXPECT_EQ(value->written.suffix, c.suffix) << c.text;
        EXPECT_EQ(value->written.places, c.places) << c.text;
        EXPECT_EQ(value->written.thousands, c.thousands) << c.text;
    }
}

TEST(NumericValue, ReadsNumbers) {
    struct Case {
        Json raw;
        std::string amount;
        std::int64_t places;
    };
    // Integers keep every digit across the full int64 and uint64 ranges. Doubles keep their
    // shortest text as the amount, but their places stop at six: 0.1234567 records 6 while 1.5
    // records 1, and 100.0 and 1e16 record none.
    const std::vector<Case> cases = {
        {1000, "1000", 0},
        {-7, "-7", 0},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808", 0},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615", 0},
        // Fractions: the shortest text for the amount, the six-decimal form for places.
        {0.1, "0.1", 1},
        {1.5, "1.5", 1},
        {0.1234567, "0.1234567", 6},
        {1.0000005, "1.0000005", 6},
        {0.0000025, "0.0000025", 6},
        {100.0, "100.0", 0},
        {1e-07, "1E-7", 0},
        {1e16, "1E+16", 0},
        {-0.0, "-0.0", 0},
        {-2.25, "-2.25", 2},
        {1e300, "1E+300", 0},
    };
    for (const auto& c : cases) {
        auto value = _parse_numeric_table_value(c.raw);
        ASSERT_TRUE(value) << c.raw.dump();
        EXPECT_EQ(value->amount.to_string(), c.amount) << c.raw.dump();
        EXPECT_EQ(value->written.places, c.places) << c.raw.dump();
        EXPECT_EQ(value->written.prefix, "");
        EXPECT_EQ(value->written.suffix, "");
        EXPECT_FALSE(value->written.thousands);
    }
}

TEST(NumericValue, RejectsWhatIsNotNumeric) {
    // Besides every JSON type that is neither string nor number, texts are rejected for several
    // reasons. These are a sign before the prefix ("-$5"), a point with no digit before it, comma
    // groups other than three digits ("12,34", "5,00") and a space used as a separator. Exponents,
    // doubled signs and more than one run of digits ("Step 1 of 3", "5 m2", "1.2.3") are rejected
    // as well.
    const std::vector<Json> cases = {
        nullptr,
        true,
        false,
        Json::array(),
        Json::array({1}),
        Json::object(),
        Json{{"a", 1}},
        "",
        "   ",
        "abc",
        "$",
        "-$5",
        ".5",
        "12,34",
        "1,2345",
        "5,00",
        "1 000",
        "1e5",
        "Step 1 of 3",
        "5 m2",
        "CO2 5",
        "--5",
        "+-5",
        "1.2.3",
        "5 - 3",
        "\u0661\u066c\u0662\u0663\u0664",
    };
    for (const auto& raw : cases) {
        EXPECT_FALSE(_parse_numeric_table_value(raw)) << raw.dump();
    }
}

// Unlike the inputs above, which yield an empty result, a non-finite double throws Error.
TEST(NumericValue, FractionThatIsNotFiniteFails) {
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(_parse_numeric_table_value(Json(value)), Error) << value;
    }
}

TEST(NumericFormat, ShowsValuesAsWritten) {
    struct Case {
        Json raw;
        std::string shown;
    };
    // These rows show the layout rules. A suffix is set off by one space ("12%" shows "12 %"), and
    // a prefix touches the number unless it ends in a colon. A minus moves in front of the prefix
    // ("$-5" shows "-$5"). Commas are regrouped in threes ("1234,567" shows "1,234,567"). Doubles
    // round to their recorded places, so 1e-07, with none, shows "0".
    const std::vector<Case> cases = {
        {"$1,234.50", "$1,234.50"},
        {"USD 1,000", "USD1,000"},
        {"Cost: 5", "Cost: 5"},
        {"5 USD", "5 USD"},
        {"12%", "12 %"},
        {"5.", "5 ."},
        {"~3 days", "~3 days"},
        {"$-5", "-$5"},
        {"x-5", "-x5"},
        {"Cost: -5", "-Cost: 5"},
        {"-1,234,567.891", "-1,234,567.891"},
        {"007", "7"},
        {"Phase 2", "Phase2"},
        {"Version 1.0", "Version1.0"},
        {"1234,567", "1,234,567"},
        {"1.50", "1.50"},
        {0.1234567, "0.123457"},
        {1.0000005, "1.000000"},
        {0.0000025, "0.000002"},
        {100.0, "100"},
        {1e-07, "0"},
        {1e16, "10000000000000000"},
        {-1234567, "-1234567"},
        // Negative zero shows no sign.
        {"$-0.00", "$0.00"},
        {"-0", "0"},
        {-0.0, "0"},
        {-1e-07, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(c.raw), c.shown) << c.raw.dump();
    }
}

TEST(NumericFormat, ShowsScaledValues) {
    struct Case {
        Json raw;
        Json factor;
        std::string shown;
    };
    // Scaling lets the result keep the factor's fraction digits on top of the written places, then
    // trims trailing zeros back to the written places. "$1,234.50" × 0.001 = 1.23450 shows
    // "$1.2345", and 2 × "1.50" = 3.0 trims to "3". 1.5 × 1000 keeps its one written place,
    // "1500.0".
    const std::vector<Case> cases = {
        {"$1,234.50", "0.001", "$1.2345"},
        {1000, 0.001, "1"},
        {"1,500 k", "0.001", "1.5 k"},
        {"1,500k", 0.001, "1.5 k"},
        {1.5, 1000, "1500.0"},
        {"1234.5678", 0.25, "308.64195"},
        {12, "0.00000025", "0.000003"},
        {"$1,234.50", 1000, "$1,234,500.00"},
        {"1,234,567", "1e-3", "1,234.567"},
        {"1.25", 1, "1.25"},
        {2, "1.50", "3"},
        {"$10", -0.5, "-$5"},
        {"$-5", 0, "$0"},
        {"1,000.5", "1E+3", "1,000,500.0"},
        {"Cost: 3", "0.5", "Cost: 1.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(c.raw, c.factor), c.shown) << c.raw.dump() << " x " << c.factor.dump();
    }
}

TEST(NumericFormat, KeepsBetweenPlacesAndMaxPlaces) {
    struct Case {
        std::string amount;
        NumericFormat format;
        std::string shown;
    };
    // The format fields run prefix, suffix, places, thousands, max_places. The amount rounds to
    // max_places, and trailing zeros are trimmed but never below places; places win when
    // max_places is smaller ("100" shows "100.00"). Halves round to even: 0.125 to two places
    // gives "0.12", and 2.5 to none gives "2". A result that rounds to zero loses its minus.
    const std::vector<Case> cases = {
        {"1.5", {"", "", 2, false, 4}, "1.50"},      {"1.23456", {"", "", 2, false, 4}, "1.2346"},
        {"1", {"", "", 2, false, 4}, "1.00"},        {"3.004", {"", "", 0, false, 2}, "3"},
        {"-3.004", {"", "", 0, false, 2}, "-3"},     {"1234.5", {"", "", 0, true, 3}, "1,234.5"},
        {"0.125", {"", "", 2, false, 2}, "0.12"},    {"2.5", {"", "", 0, false, 0}, "2"},
        {"-0.004", {"$", "", 2, false, 2}, "$0.00"}, {"100", {"", "", 2, false, 0}, "100.00"},
        {"7", {"  ", "  ", 0, false, 0}, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_format_numeric_table_value(d(c.amount), c.format), c.shown) << c.amount;
    }
    // With max_places left to its default, 0.0051 rounds to the two written places. The prefix
    // ending in a colon and the word suffix each get one space.
    EXPECT_EQ(_format_numeric_table_value(d("0.0051"), NumericFormat{"EUR:", "net", 2, false}),
              "EUR: 0.01 net");
}

// Writing throws Error once the amount needs more than 28 digits, fraction digits included; the
// second text has 27 before the point and 2 after. parsed accepts both texts, so the limit lies in
// writing, not reading.
TEST(NumericFormat, WritingBeyondTwentyEightDigitsFails) {
    const std::vector<std::string> texts = {"12345678901234567890123456789",
                                            "123456789012345678901234567.50"};
    for (const auto& text : texts) {
        NumericValue value = parsed(text);
        EXPECT_THROW(_format_numeric_table_value(value.amount, value), Error) << text;
    }
    NumericValue fits = parsed("1234567890123456789012345678");
    EXPECT_EQ(_format_numeric_table_value(fits.amount, fits), "1234567890123456789012345678");
}

// The spec keeps the written parts and adds the factor's fraction digits to the places. Sign and
// trailing zeros do not count: "1.50" adds 1, "1e-3" adds 3, "2.500E-3" adds 4 and 0.00000025 adds
// 8. Whole factors, 0 included, add none.
TEST(NumericFormat, DisplaySpecAddsTheFactorsPlaces) {
    const NumericFormat format{"$", "k", 2, true};
    struct Case {
        Json factor;
        std::int64_t max_places;
    };
    const std::vector<Case> cases = {
        {1, 2},    {1000, 2},   {0, 2},           {"1.50", 3}, {0.5, 3},
        {0.25, 4}, {"1e-3", 5}, {0.00000025, 10}, {"-0.5", 3}, {"2.500E-3", 6},
    };
    for (const auto& c : cases) {
        NumericFormat spec = _numeric_display_spec(format, _coerce_display_factor(c.factor));
        EXPECT_EQ(spec.prefix, "$");
        EXPECT_EQ(spec.suffix, "k");
        EXPECT_TRUE(spec.thousands);
        EXPECT_EQ(spec.places, 2) << c.factor.dump();
        EXPECT_EQ(spec.max_places, c.max_places) << c.factor.dump();
    }
}

TEST(NumericFormat, MergesAgreeingFormats) {
    struct Case {
        std::vector<Json> raws;
        std::optional<NumericFormat> merged;
        std::string total;  // the sum in the merged format
    };
    // Merging takes the most places and sets the thousands flag if any cell used commas. Prefix
    // and suffix must match exactly, side and case included, and a bare number has neither, so
    // "$5" with 5 does not merge while "1,000" with 5 does.
    const std::vector<Case> cases = {
        {{}, std::nullopt, ""},
        {{"$5", "$4.50"}, NumericFormat{"$", "", 2, false}, "$9.50"},
        {{"1,000", 5}, NumericFormat{"", "", 0, true}, "1,005"},
        {{"$5", 5}, std::nullopt, ""},
        {{"$5", "5 $"}, std::nullopt, ""},
        {{"USD 5", "usd 5"}, std::nullopt, ""},
        {{"5 h", "1.25 h", "1,000.5 h"}, NumericFormat{"", "h", 2, true}, "1,006.75 h"},
        {{0.5, 1, "2.125"}, NumericFormat{"", "", 3, false}, "3.625"},
        {{"Cost: 7"}, NumericFormat{"Cost:", "", 0, false}, "Cost: 7"},
    };
    for (const auto& c : cases) {
        std::vector<NumericValue> values;
        Decimal total;
        for (const auto& raw : c.raws) {
            values.push_back(parsed(raw));
            total += values.back().amount;
        }
        auto merged = _merge_numeric_specs(values);
        ASSERT_EQ(merged.has_value(), c.merged.has_value()) << Json(c.raws).dump();
        if (!merged)
            continue;
        EXPECT_EQ(merged->prefix, c.merged->prefix);
        EXPECT_EQ(merged->suffix, c.merged->suffix);
        EXPECT_EQ(merged->places, c.merged->places);
        EXPECT_EQ(merged->thousands, c.merged->thousands);
        // The exact sum written in the merged format checks that the merged places and commas
        // suffice: 5 + 4.50 gives "$9.50".
        EXPECT_EQ(_format_numeric_table_value(total, *merged), c.total);
    }
    // Formats merge the same way as values.
    auto merged =
        _merge_numeric_specs(std::vector<NumericFormat>{{"$", "", 1, true}, {"$", "", 3, false}});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->places, 3);
    EXPECT_TRUE(merged->thousands);
    EXPECT_FALSE(_merge_numeric_specs(std::vector<NumericFormat>{}));
}

// Factors read more loosely than cells. A leading or trailing point, an exponent, a plus sign and
// surrounding white space of any script are all accepted. Trailing zeros and the sign of zero
// survive ("1.50", "-0").
TEST(DisplayFactor, ReadsNumbersExactly) {
    struct Case {
        Json raw;
        std::string factor;
    };
    const std::vector<Case> cases = {
        {nullptr, "1"},
        {1000, "1000"},
        {0, "0"},
        {-2, "-2"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {0.001, "0.001"},
        {1e-07, "1E-7"},
        {0.1, "0.1"},
        {"1e-3", "0.001"},
        {"+1E+3", "1E+3"},
        {"1.50", "1.50"},
        {".5", "0.5"},
        {"5.", "5"},
        {"  0.5\t", "0.5"},
        {"\u00a00.25\u3000", "0.25"},
        {"-0", "-0"},
        {"\u0661\u0660", "10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_coerce_display_factor(c.raw).to_string(), c.factor) << c.raw.dump();
    }
}

// Non-finite words in any letter case, even with surrounding space, give the second message. Near
// misses such as "infinit" or "sNaN", commas, hex and currency signs give the first, as do
// booleans, arrays and objects.
TEST(DisplayFactor, FailsWithItsTwoMessages) {
    struct Case {
        Json raw;
        const char* message;
    };
    const std::vector<Case> cases = {
        {true, NOT_NUMERIC},
        {false, NOT_NUMERIC},
        {"abc", NOT_NUMERIC},
        {"", NOT_NUMERIC},
        {"   ", NOT_NUMERIC},
        {"1,000", NOT_NUMERIC},
        {"1 000", NOT_NUMERIC},
        {"0x10", NOT_NUMERIC},
        {"$5", NOT_NUMERIC},
        {"e3", NOT_NUMERIC},
        {"sNaN", NOT_NUMERIC},
        {"infinit", NOT_NUMERIC},
        {Json::array({1}), NOT_NUMERIC},
        {Json{{"factor", 1}}, NOT_NUMERIC},
        {"inf", NOT_FINITE},
        {"NaN", NOT_FINITE},
        {"-Infinity", NOT_FINITE},
        {"+INF", NOT_FINITE},
        {" nan ", NOT_FINITE},
        {std::nan(""), NOT_FINITE},
        {std::numeric_limits<double>::infinity(), NOT_FINITE},
    };
    for (const auto& c : cases) {
        try {
            (void)_coerce_display_factor(c.raw);
            // ADD_FAILURE records the miss without leaving the loop, so every row is still
            // checked.
            ADD_FAILURE() << "no failure for " << c.raw.dump();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.raw.dump();
        }
    }
}

}  // namespace
