/*
 * Checks the JSON layer. parse_json_text must keep object keys in input order, giving a repeated
 * key its first place and last value, accept both 64-bit integer ranges exactly, bound nesting
 * depth, and turn each rejection into one line of its own wording. The remaining tests fix how
 * values are written (format_double, text_form, quoted_form, compact_json), which values count as
 * true, and how id_key matches ids. error_of wraps the shared helper, which runs a callable and
 * gives its error message, or "(no error)" when nothing fails.
 */
#include "support/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "errors.hpp"
#include "quorvane/quorvane.hpp"

namespace quorvane::support {
namespace {

std::string error_of(std::string_view text) {
    return quorvane::testing::error_of([&] { parse_json_text(text); });
}

TEST(ParseJsonText, KeepsKindsOrderAndLastRepeatedKey) {
    // "b" appears twice and must keep its first place with the value -3. "a" is written as 14.0
    // and stays a float though it equals 14.
    Json doc = parse_json_text(R"({"b": 14, "a": 14.0, "b": -3, "c": "é", "d": null})");
    ASSERT_TRUE(doc.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_TRUE(doc["b"].is_number_integer());
    EXPECT_EQ(doc["b"].get<int>(), -3);
    EXPECT_TRUE(doc["a"].is_number_float());
    EXPECT_EQ(doc["c"].get<std::string>(), "é");
}

// Large objects find repeated keys through an index, small ones by search: both keep the
// first place and the last value, also for a key repeated after the object has grown large,
// and an inner object's keys are its own.
TEST(ParseJsonText, RepeatedKeysInLargeObjects) {
    // Forty keys k0 to k39 make the object large; k3, k39 and k0 then repeat. The inner object
    // repeats k3 too, and that repeat must not touch the outer k3, so the size is 41: the forty
    // keys plus inner.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += R"("k3": "again", "inner": {"k3": 1, "k3": 2}, "k39": -1, "k0": [0]})";
    Json doc = parse_json_text(text);
    ASSERT_EQ(doc.size(), 41u);
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items()) {
        EXPECT_EQ(key, i < 40 ? "k" + std::to_string(i) : "inner") << i;
        ++i;
    }
    EXPECT_EQ(doc["k3"], "again");
    EXPECT_EQ(doc["k39"], -1);
    EXPECT_EQ(doc["k0"], Json::array({0}));
    EXPECT_EQ(doc["k20"], 20);
    // dump is the library's own writer, with no spaces, unlike compact_json.
    EXPECT_EQ(doc["inner"].dump(), R"({"k3":2})");
}

TEST(ParseJsonText, AcceptsSixtyFourBitIntegersExactly) {
    // Both ends, uint64 max and int64 min, must come back without loss.
    Json doc = parse_json_text("[18446744073709551615, -9223372036854775808]");
    EXPECT_EQ(doc[0].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(doc[1].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
}

TEST(ParseJsonText, RejectsByteOrderMark) {
    EXPECT_EQ(error_of("\xEF\xBB\xBF{}"),
              "the file starts with a UTF-8 byte-order mark, which is not accepted");
}

// Every rejection is one line of the library's wording without its bracketed prefix.
TEST(ParseJsonText, RejectsBadInputWithOneLine) {
    // A file that starts with a byte-order mark gets its own message.
    const char* cases[] = {
        "{\"name\": \"a\xff\"}",           // invalid UTF-8
        "{\"name\": \"\xC3\"}",            // truncated sequence
        "{\"name\": \"\\ud800\"}",         // lone surrogate escape
        "{\"a\": NaN}",                    // not standard JSON
        "{\"a\": Infinity}",               //
        "{\"a\": 1e400}",                  // overflows a double
        "",                                // empty file
        "{\"a\": 1,}",                     // trailing comma
        "{} {}",                           // two documents
        "123456789012345678901234567890",  // beyond 64 bits
        "-9223372036854775809",            //
        "[18446744073709551616]",          //
    };
    for (const char* text : cases) {
        std::string message = error_of(text);
        EXPECT_NE(message, "(no error)") << text;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // rfind with position 0 only matches at the start, so this checks that the library's
        // bracketed prefix was removed.
        EXPECT_NE(message.rfind("[json.exception", 0), 0u) << message;
    }
    EXPECT_EQ(error_of("123456789012345678901234567890"),
              "integer 123456789012345678901234567890 is too large (more than 64 bits)");
    // The message for a number that overflows a double quotes the literal.
    EXPECT_NE(error_of("{\"a\": 1e400}").find("1e400"), std::string::npos);
}

TEST(ParseJsonText, BoundsNestingDepth) {
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // Exactly MAX_JSON_DEPTH nested arrays parse; one more fails, and the message names 1000
    // levels.
    EXPECT_NO_THROW(parse_json_text(nested(MAX_JSON_DEPTH, "[", "]")));
    const std::string message = "JSON nesting is deeper than 1000 levels";
    EXPECT_EQ(error_of(nested(MAX_JSON_DEPTH + 1, "[", "]")), message);
    EXPECT_EQ(error_of(nested(100000, "[", "]")), message);
    EXPECT_EQ(error_of(nested(100000, "{\"a\":", "}")), message);
    // Unclosed: the depth limit, not the end of input, is what stops it.
    EXPECT_EQ(error_of(std::string(100000, '[')), message);
}

TEST(FormatDouble, ShortestRoundTripWithPointOrExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // format_double writes the shortest text that reads back to the same double. Whole values keep
    // ".0". The exponent has at least two digits. The switch to exponent form comes at 1e16 and
    // below 0.0001: 0.0001 stays plain while 1e-05 does not.
    const Case cases[] = {
        {2.0, "2.0"},
        {0.1, "0.1"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e16, "1e+16"},
        {1e-07, "1e-07"},
        {1.5e-07, "1.5e-07"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {123456789012345.0, "123456789012345.0"},
        {1000000000000000.0, "1000000000000000.0"},
        {1500000000000000.0, "1500000000000000.0"},
        {12345678901234567.0, "1.2345678901234568e+16"},
        {1e23, "1e+23"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123.456, "123.456"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.0, "-2.0"},
        {-0.1, "-0.1"},
        {-1.5e-07, "-1.5e-07"},
        {-1e16, "-1e+16"},
        {-123456789012345.0, "-123456789012345.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_double(c.value), c.text) << c.text;
        // Reads each text back. Since -0.0 == 0.0, this line cannot see the sign of zero; the
        // string comparison above does.
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
}

TEST(TextForm, TextsIntegersAndFractions) {
    // Strings come out bare, integers plainly, floats through format_double, and arrays with ", "
    // between items.
    EXPECT_EQ(text_form(Json("2 weeks")), "2 weeks");
    EXPECT_EQ(text_form(Json(42)), "42");
    EXPECT_EQ(text_form(Json(-7)), "-7");
    EXPECT_EQ(text_form(Json(18446744073709551615u)), "18446744073709551615");
    EXPECT_EQ(text_form(Json(14.0)), "14.0");
    EXPECT_EQ(text_form(Json(1e16)), "1e+16");
    EXPECT_EQ(text_form(parse_json_text("[1, 2.5]")), "[1, 2.5]");
}

TEST(QuotedForm, TextsInSingleQuotesNumbersBare) {
    // Strings go in single quotes, even when empty; numbers stay bare.
    EXPECT_EQ(quoted_form(Json("A")), "'A'");
    EXPECT_EQ(quoted_form(Json("")), "''");
    EXPECT_EQ(quoted_form(Json(7)), "7");
    EXPECT_EQ(quoted_form(Json(2.0)), "2.0");
}

TEST(CompactJson, SeparatorsFractionsAndNonAscii) {
    Json value = parse_json_text(
        R"({"a": [1, 2.0, 1e16, "é→", null, true], "b": {}, "c": [], "d": "q\"\n", "e": {"x": -0.5}})");
    // Separators are ", " and ": ", 2.0 keeps its point, 1e16 becomes 1e+16, non-ASCII text stays
    // as it is, and a quote and a newline are escaped.
    EXPECT_EQ(compact_json(value),
              R"({"a": [1, 2.0, 1e+16, "é→", null, true], "b": {}, "c": [], "d": "q\"\n", )"
              R"("e": {"x": -0.5}})");
    EXPECT_EQ(compact_json(Json("x")), "\"x\"");
}

TEST(Truthy, FalseOnlyForEmptyAndZeroValues) {
    struct Case {
        const char* json;
        bool expected;
    };
    // Only empty and zero values are false. A string that reads "false" or "0", a lone space, and
    // a container holding a zero are all true.
    const Case cases[] = {
        {"null", false},  {"false", false},     {"0", false},    {"0.0", false},
        {"-0.0", false},  {"\"\"", false},      {"[]", false},   {"{}", false},
        {"true", true},   {"1", true},          {"-1", true},    {"0.5", true},
        {"1e-300", true}, {"\"false\"", true},  {"\"0\"", true}, {"\" \"", true},
        {"[0]", true},    {"{\"a\": 0}", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truthy(parse_json_text(c.json)), c.expected) << c.json;
    }
    // NaN counts as true.
    EXPECT_TRUE(truthy(Json(std::nan(""))));
}

TEST(IdKey, TextsMatchTextsAndNumbersMatchByValue) {
    // Compares the keys of two parsed values.
    auto same = [](const char* a, const char* b) {
        return id_key(parse_json_text(a)) == id_key(parse_json_text(b));
    };
    EXPECT_TRUE(same("\"A\"", "\"A\""));
    EXPECT_FALSE(same("\"A\"", "\"a\""));
    // A string never matches a number, even with the same digits.
    EXPECT_FALSE(same("\"7\"", "7"));
    EXPECT_FALSE(same("\"n7\"", "7"));
    // An integer and a float match when equal, including 0 against -0.0.
    EXPECT_TRUE(same("7", "7.0"));
    EXPECT_TRUE(same("-7", "-7.0"));
    EXPECT_TRUE(same("0", "-0.0"));
    EXPECT_TRUE(same("1.5", "1.5"));
    EXPECT_FALSE(same("1.5", "1"));
    // Values beyond int64 that a double holds exactly, such as one past int64 max, must still
    // match their float form.
    EXPECT_TRUE(same("9223372036854775808", "9223372036854775808.0"));
    EXPECT_TRUE(same("-9210000000000000000", "-9.21e18"));
    EXPECT_TRUE(same("9210000000000000000", "9.21e18"));
    EXPECT_TRUE(same("18446744073709549568", "1.8446744073709549568e19"));
    EXPECT_FALSE(same("true", "1"));
    EXPECT_FALSE(same("null", "\"null\""));
}

}  // namespace
}  // namespace quorvane::support
