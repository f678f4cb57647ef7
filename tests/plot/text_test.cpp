/*
 * Tests text measurement and word wrapping against the default font at 12 pt, plain and bold.
 * text_width_in gives widths in inches; shaped_width_pt and layout_line_width_pt give widths in
 * points by two routes that must agree exactly. The tests pin reference widths and check that
 * measuring a very long line in pieces adds up to the whole. They also check that saving figures
 * at other dpi leaves later measurements unchanged. wrap_text is compared with a word-by-word
 * greedy reference on random texts drawn from a fixed seed, and checked on white-space runs, every
 * line-break kind, empty text and widths of zero or less.
 */
#include "plot/text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "plot/font.hpp"
#include "test_files.hpp"

namespace quorvane::plot {
namespace {

using Lines = std::vector<std::string>;
// Both settings are 12 pt and differ only in bold, so any width gap between them comes from the
// bold face alone.
const FontSetting NORMAL{.size = 12};
const FontSetting BOLD{.size = 12, .bold = true};

TEST(MeasureText, ReferenceWidthsOfTheDefaultFont) {
    // Widths are in inches and pinned to six decimals, so a change of default font or of shaping
    // moves them.
    EXPECT_NEAR(text_width_in("alpha beta gamma", NORMAL), 1.578532, 1e-6);
    EXPECT_NEAR(text_width_in("alpha beta gamma", BOLD), 1.752116, 1e-6);
    EXPECT_NEAR(text_width_in("1.  Design", NORMAL), 0.840413, 1e-6);
    // Widths scale with the size; a trailing space counts.
    EXPECT_NEAR(text_width_in("alpha beta gamma", {.size = 24}), 2 * 1.578532, 2e-6);
    // The trailing space is measured, not trimmed.
    EXPECT_GT(text_width_in("abc ", NORMAL), text_width_in("abc", NORMAL));
}

// Plain ASCII lines are shaped directly instead of through a layout; the two routes must
// agree exactly, kerning pairs, digit-only and punctuation-only lines included, or measured
// labels would no longer match the drawn ones.
TEST(MeasureText, DirectShapingEqualsTheLayoutWidth) {
    std::vector<std::string> lines = {"AV",
                                      "To",
                                      "Ty",
                                      "LT",
                                      "Wa",
                                      "Yo",
                                      "F.",
                                      "r,",
                                      "ff",
                                      "fi",
                                      "2024",
                                      "1.  ",
                                      "Q2 2025",
                                      "Apr '25",
                                      "...",
                                      "--",
                                      "(!)",
                                      " lead",
                                      "trail ",
                                      "1.2  Build",
                                      "Mar 03",
                                      "$1,234.50",
                                      "Mechanical and electrical",
                                      "a  b",
                                      "WAVE AVATAR Toyota"};
    std::string every;
    // Adds each printable ASCII character, 0x20 through 0x7E, as a one-character line, and all of
    // them joined as one more line.
    for (char c = 0x20; c < 0x7F; ++c) {
        lines.emplace_back(1, c);
        every += c;
    }
    lines.push_back(every);
    // Fractional sizes such as 12.5 and 31.3 are included so that rounding in either route would
    // show.
    for (double size : {7.0, 10.0, 12.0, 12.5, 15.0, 31.3}) {
        for (bool bold : {false, true}) {
            for (const std::string& line : lines) {
                // EXPECT_EQ rather than a tolerance: both routes must give the same double.
                EXPECT_EQ(shaped_width_pt(line, size, bold), layout_line_width_pt(line, size, bold))
                    << "'" << line << "' at " << size << (bold ? " bold" : "");
            }
        }
    }
}

TEST(MeasureText, EmptyIsZeroAndLinesMeasureAsTheWidest) {
    EXPECT_EQ(text_width_in("", NORMAL), 0);
    EXPECT_EQ(text_width_in("", BOLD), 0);
    double wide = text_width_in("alpha beta gamma", NORMAL);
    // A multi-line text measures as its widest line; neither the short first line nor the empty
    // line after a trailing newline adds anything.
    EXPECT_DOUBLE_EQ(text_width_in("ab\nalpha beta gamma", NORMAL), wide);
    EXPECT_DOUBLE_EQ(text_width_in("alpha beta gamma\nab\n", NORMAL), wide);
    // A lone newline holds only empty lines, so its width is 0.
    EXPECT_EQ(text_width_in("\n", NORMAL), 0);
}

// A line longer than any page is measured in pieces: the width is still the sum of its
// characters', across the joins, for plain and for non-ASCII text.
TEST(MeasureText, OversizedLinesMeasureAsTheirPieces) {
    for (const std::string& unit : {std::string("N"), std::string("\u00e9a")}) {
        // The width of one unit at 10 pt, which 150000 copies must add up to; the second unit is é
        // followed by a, so that line is not plain ASCII.
        double one = measure_text_width_in(unit, 10, false);
        std::string line;
        for (int i = 0; i < 150000; ++i)
            line += unit;
        // The tolerance is relative: one part in a million of the expected total.
        EXPECT_NEAR(measure_text_width_in(line, 10, false), 150000 * one, 150000 * one * 1e-6)
            << unit;
    }
}

TEST(MeasureText, DrawingFiguresAtAnyDpiLeavesWidthsUnchanged) {
    testing::TempDir dir;
    // Plain ASCII, a longer ASCII line, and a mix of accented letters, a check mark and CJK
    // ideographs.
    const char* texts[] = {"alpha beta gamma", "Build the long thing", "Ünïcödé ✓ 漢字"};
    std::vector<double> before;
    for (const char* t : texts)
        before.push_back(text_width_in(t, NORMAL));
    // Saving at 300 and then at 72 dpi, as PNG and as PDF, must leave every later width bit for
    // bit as it was before.
    for (int dpi : {300, 72}) {
        Figure fig{.width = 3, .height = 2};
        Pane& pane = fig.add_pane();
        for (const char* t : texts) {
            pane.add(Text{.x = 0.1, .y = 0.5, .text = t, .size = 12, .rotation = 35});
        }
        save(fig, dir.file("f.png"), dpi);
        save(fig, dir.file("f.pdf"), dpi);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(text_width_in(texts[i], NORMAL), before[i]) << texts[i];
        }
    }
}

TEST(WrapText, GreedyFillWhereEqualityFits) {
    // With two < width < three, 'gamma' no longer fits, so the break falls after 'beta'.
    double two = text_width_in("alpha beta", NORMAL);
    double three = text_width_in("alpha beta gamma", NORMAL);
    EXPECT_EQ(wrap_text("alpha beta gamma", (two + three) / 2, NORMAL),
              (Lines{"alpha beta", "gamma"}));
    // A width exactly equal to a line's own width still holds it, because the test is <=.
    EXPECT_EQ(wrap_text("alpha beta gamma", two, NORMAL), (Lines{"alpha beta", "gamma"}));
    EXPECT_EQ(wrap_text("alpha beta gamma", three, NORMAL), (Lines{"alpha beta gamma"}));
    // A billionth of an inch less, and the third word moves down.
    EXPECT_EQ(wrap_text("alpha beta gamma", three - 1e-9, NORMAL), (Lines{"alpha beta", "gamma"}));
    // Bold is wider: the same width holds fewer words.
    EXPECT_EQ(wrap_text("alpha beta gamma", three, BOLD), (Lines{"alpha beta", "gamma"}));
}

// The wrapper guesses each break from word widths and confirms it on whole lines; it must
// break exactly where adding words one at a time and measuring each line would.
TEST(WrapText, BreaksWhereWordByWordMeasuringBreaks) {
    // Reference breaker: each word joins the current line if the joined line measures no wider
    // than width, and otherwise starts a new line. The first word always opens the first line,
    // however wide it is.
    auto word_by_word = [](const std::vector<std::string>& ws, double width,
                           const FontSetting& font) {
        Lines lines{ws[0]};
        for (std::size_t i = 1; i < ws.size(); ++i) {
            std::string candidate = lines.back() + " " + ws[i];
            if (text_width_in(candidate, font) <= width)
                lines.back() = candidate;
            else
                lines.push_back(ws[i]);
        }
        return lines;
    };
    // Kerning pairs (AV, To, "f."), digits, punctuation, a long word, non-Latin words.
    const std::vector<std::string> vocabulary = {"AV",
                                                 "To",
                                                 "Wa",
                                                 "f.",
                                                 "1,200",
                                                 "(x)",
                                                 "-",
                                                 "a",
                                                 "lorem",
                                                 "ipsum",
                                                 "yT",
                                                 "Supercalifragilistic",
                                                 "\xce\xb1\xce\xb2",
                                                 "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                                                 "ff",
                                                 "LT"};
    // The fixed seed 7 makes every run check the same 300 texts.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> ws;
        std::string text;
        // One to 40 words, drawn from the vocabulary with repeats allowed.
        int n = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) {
            ws.push_back(vocabulary[random() % vocabulary.size()]);
            text += (i ? " " : "") + ws.back();
        }
        // Every third round, starting at round 0, uses bold.
        const FontSetting& font = round % 3 == 0 ? BOLD : NORMAL;
        // Widths from a fraction of a word to several lines' worth, and exact line widths.
        double width = 0.05 + static_cast<double>(random() % 400) / 100.0;
        // Every fifth round, the width is that of the text up to the first space at or after its
        // middle, so one candidate line fits exactly at the limit. If there is no such space,
        // substr takes the whole text.
        if (round % 5 == 0)
            width = text_width_in(text.substr(0, text.find(' ', text.size() / 2)), font);
        EXPECT_EQ(wrap_text(text, width, font), word_by_word(ws, width, font))
            << text << " at " << width << " in";
    }
}

TEST(WrapText, LongWordsStandAloneUnbroken) {
    // At 0.3 inches the long word fits no line, yet it stays whole on a line of its own; the short
    // words after it each get their own line too.
    EXPECT_EQ(wrap_text("Supercalifragilistic is long", 0.3, NORMAL),
              (Lines{"Supercalifragilistic", "is", "long"}));
    EXPECT_EQ(wrap_text("a Supercalifragilistic b", 0.5, NORMAL),
              (Lines{"a", "Supercalifragilistic", "b"}));
}

TEST(WrapText, WhiteSpaceRunsBecomeOneSpace) {
    const char* spaces[] = {" ",
                            "\t",
                            "\x1f",
                            "\xc2\xa0",
                            "\xe1\x9a\x80",
                            "\xe2\x80\x80",
                            "\xe2\x80\x8a",
                            "\xe2\x80\xaf",
                            "\xe2\x81\x9f",
                            "\xe3\x80\x80"};
    // Each entry appears three times between a and b, and the run must collapse to one ordinary
    // space.
    for (const char* ws : spaces) {
        std::string text = std::string("a") + ws + ws + ws + "b";
        EXPECT_EQ(wrap_text(text, 10, NORMAL), (Lines{"a b"})) << text;
    }
    // Leading and trailing runs are dropped.
    EXPECT_EQ(wrap_text("  a   b  ", 10, NORMAL), (Lines{"a b"}));
    // Text of spaces only still yields one line, and that line is empty.
    EXPECT_EQ(wrap_text("   ", 10, NORMAL), (Lines{""}));
    // Not white space: zero-width space, Mongolian vowel separator.
    EXPECT_EQ(wrap_text("a\xe2\x80\x8b"
                        "b c",
                        10, NORMAL),
              (Lines{"a\xe2\x80\x8b"
                     "b c"}));
    EXPECT_EQ(wrap_text("a\xe1\xa0\x8e"
                        "b",
                        10, NORMAL),
              (Lines{"a\xe1\xa0\x8e"
                     "b"}));
}

TEST(WrapText, EveryLineBreakKind) {
    const char* breaks[] = {"\n",   "\r",   "\r\n",     "\v",           "\f",          "\x1c",
                            "\x1d", "\x1e", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
    for (const char* br : breaks) {
        // Breaks are traced by their byte length, since they do not print readably.
        SCOPED_TRACE(::testing::Message() << "break of " << std::string(br).size() << " bytes");
        std::string b(br);
        EXPECT_EQ(wrap_text("one" + b + "two", 10, NORMAL), (Lines{"one", "two"}));
        // Two breaks in a row give an empty line between the words. A trailing break adds no line,
        // but a leading one gives an empty first line.
        EXPECT_EQ(wrap_text("one" + b + b + "two", 10, NORMAL), (Lines{"one", "", "two"}));
        EXPECT_EQ(wrap_text("one" + b, 10, NORMAL), (Lines{"one"}));
        EXPECT_EQ(wrap_text(b + "one", 10, NORMAL), (Lines{"", "one"}));
    }
    // U+001F separates words but not paragraphs; LF then CR are two breaks.
    EXPECT_EQ(wrap_text("one\x1ftwo", 10, NORMAL), (Lines{"one two"}));
    EXPECT_EQ(wrap_text("one\n\rtwo", 10, NORMAL), (Lines{"one", "", "two"}));
    // A line holding only spaces, between two breaks, becomes an empty line.
    EXPECT_EQ(wrap_text("a b\n   \nc", 10, NORMAL), (Lines{"a b", "", "c"}));
}

TEST(WrapText, EmptyTextAndWidthsOfZeroOrLess) {
    // Empty text yields one empty line, whatever the width.
    EXPECT_EQ(wrap_text("", 10, NORMAL), (Lines{""}));
    EXPECT_EQ(wrap_text("", 0, NORMAL), (Lines{""}));
    // At width 0 or below, the text comes back as one untouched line: no collapsed spaces and no
    // splits at line breaks.
    for (double width : {0.0, -1.0}) {
        EXPECT_EQ(wrap_text("alpha  beta\ngamma\r\n", width, NORMAL),
                  (Lines{"alpha  beta\ngamma\r\n"}));
    }
}

}  // namespace
}  // namespace quorvane::plot
