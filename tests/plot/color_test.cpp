/*
 * Checks parse_color against a table of accepted spellings and a list of rejected ones. The
 * accepted forms are hex codes of 3, 6 or 8 digits in either case, colour names in any case with
 * both grey and gray, single-letter codes, and "none" as fully transparent black. Every rejected
 * text must raise an Error whose message quotes the text exactly as it was given.
 */
#include "plot/color.hpp"

#include <gtest/gtest.h>

#include "quorvane/quorvane.hpp"

namespace quorvane::plot {
namespace {

// One expected result: red, green and blue on the 0–255 scale, and alpha as a fraction from 0 to
// 1.
struct ColorCase {
    const char* text;
    int r, g, b;
    double a;
};

TEST(ParseColor, AcceptedForms) {
    // A 3-digit code doubles each digit, so "#1A2" gives 0x11, 0xAA, 0x22. An 8-digit code carries
    // alpha last, so "80" gives 128 / 255.
    const ColorCase cases[] = {
        {"#fff", 255, 255, 255, 1},
        {"#1A2", 0x11, 0xAA, 0x22, 1},
        {"#4472C4", 0x44, 0x72, 0xC4, 1},
        {"#4472c4", 0x44, 0x72, 0xC4, 1},
        {"#FF000080", 255, 0, 0, 128 / 255.0},
        {"#00000000", 0, 0, 0, 0},
        {"white", 255, 255, 255, 1},
        {"WhiteSmoke", 0xF5, 0xF5, 0xF5, 1},
        {"REBECCAPURPLE", 0x66, 0x33, 0x99, 1},
        {"grey", 128, 128, 128, 1},
        {"gray", 128, 128, 128, 1},
        {"lightgoldenrodyellow", 0xFA, 0xFA, 0xD2, 1},
        {"yellowgreen", 0x9A, 0xCD, 0x32, 1},
        {"aliceblue", 0xF0, 0xF8, 0xFF, 1},
        {"b", 0, 0, 255, 1},
        {"g", 0, 128, 0, 1},
        {"r", 255, 0, 0, 1},
        {"c", 0, 191, 191, 1},
        {"m", 191, 0, 191, 1},
        {"y", 191, 191, 0, 1},
        {"k", 0, 0, 0, 1},
        {"w", 255, 255, 255, 1},
        {"none", 0, 0, 0, 0},
        {"None", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color got = parse_color(c.text);
        // parse_color returns channels as fractions, so they are scaled back by 255 before being
        // compared with the table.
        EXPECT_NEAR(got.r * 255, c.r, 1e-9);
        EXPECT_NEAR(got.g * 255, c.g, 1e-9);
        EXPECT_NEAR(got.b * 255, c.b, 1e-9);
        EXPECT_NEAR(got.a, c.a, 1e-9);
    }
}

TEST(ParseColor, RejectsEverythingElseWithTheTextQuoted) {
    // Surrounding spaces are not trimmed. Single letters are accepted in lower case only, so "B"
    // and "K" fail. A 7- or 10-digit hex code fails as well.
    const char* bad[] = {
        "",           "#",           "#ff",         "#ffff", "#fffff",    "#fffffff",
        "#gg0000",    "#12345z",     "#ff00ff0",    "B",     "K",         "x",
        "blu",        "bluee",       " red",        "red ",  "dark grey", "0x00FF00",
        "light-blue", "#ff000000ff", "transparent", "redd"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            parse_color(text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "invalid colour '" + std::string(text) + "'");
        }
    }
}

}  // namespace
}  // namespace quorvane::plot
