#include "render/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "plot/font.hpp"
#include "test_files.hpp"

namespace quorvane::detail {
namespace {

using Lines = std::vector<std::string>;
const FontSetting NORMAL{.size = 12};
const FontSetting BOLD{.size = 12, .bold = true};

TEST(MeasureText, ReferenceWidthsOfTheDefaultFont) {
    EXPECT_NEAR(_measure_text_width_in("alpha beta gamma", NORMAL), 1.578532, 1e-6);
    EXPECT_NEAR(_measure_text_width_in("alpha beta gamma", BOLD), 1.752116, 1e-6);
    EXPECT_NEAR(_measure_text_width_in("1.  Design", NORMAL), 0.840413, 1e-6);
    // Widths scale with the size; a trailing space counts.
    EXPECT_NEAR(_measure_text_width_in("alpha beta gamma", {.size = 24}), 2 * 1.578532, 2e-6);
    EXPECT_GT(_measure_text_width_in("abc ", NORMAL), _measure_text_width_in("abc", NORMAL));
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
    for (char c = 0x20; c < 0x7F; ++c) {
        lines.emplace_back(1, c);
        every += c;
    }
    lines.push_back(every);
    for (double size : {7.0, 10.0, 12.0, 12.5, 15.0, 31.3}) {
        for (bool bold : {false, true}) {
            for (const std::string& line : lines) {
                EXPECT_EQ(plot::shaped_width_pt(line, size, bold),
                          plot::layout_line_width_pt(line, size, bold))
                    << "'" << line << "' at " << size << (bold ? " bold" : "");
            }
        }
    }
}

TEST(MeasureText, EmptyIsZeroAndLinesMeasureAsTheWidest) {
    EXPECT_EQ(_measure_text_width_in("", NORMAL), 0);
    EXPECT_EQ(_measure_text_width_in("", BOLD), 0);
    double wide = _measure_text_width_in("alpha beta gamma", NORMAL);
    EXPECT_DOUBLE_EQ(_measure_text_width_in("ab\nalpha beta gamma", NORMAL), wide);
    EXPECT_DOUBLE_EQ(_measure_text_width_in("alpha beta gamma\nab\n", NORMAL), wide);
    EXPECT_EQ(_measure_text_width_in("\n", NORMAL), 0);
}

TEST(MeasureText, DrawingFiguresAtAnyDpiLeavesWidthsUnchanged) {
    plot::testing::TempDir dir;
    const char* texts[] = {"alpha beta gamma", "Build the long thing", "Ünïcödé ✓ 漢字"};
    std::vector<double> before;
    for (const char* t : texts)
        before.push_back(_measure_text_width_in(t, NORMAL));
    for (int dpi : {300, 72}) {
        plot::Figure fig{.width = 3, .height = 2};
        plot::Pane& pane = fig.add_pane();
        for (const char* t : texts) {
            pane.add(plot::Text{.x = 0.1, .y = 0.5, .text = t, .size = 12, .rotation = 35});
        }
        plot::save(fig, dir.file("f.png"), dpi);
        plot::save(fig, dir.file("f.pdf"), dpi);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(_measure_text_width_in(texts[i], NORMAL), before[i]) << texts[i];
        }
    }
}

TEST(WrapText, GreedyFillWhereEqualityFits) {
    double two = _measure_text_width_in("alpha beta", NORMAL);
    double three = _measure_text_width_in("alpha beta gamma", NORMAL);
    EXPECT_EQ(_wrap_text_measured("alpha beta gamma", (two + three) / 2, NORMAL),
              (Lines{"alpha beta", "gamma"}));
    EXPECT_EQ(_wrap_text_measured("alpha beta gamma", two, NORMAL), (Lines{"alpha beta", "gamma"}));
    EXPECT_EQ(_wrap_text_measured("alpha beta gamma", three, NORMAL), (Lines{"alpha beta gamma"}));
    EXPECT_EQ(_wrap_text_measured("alpha beta gamma", three - 1e-9, NORMAL),
              (Lines{"alpha beta", "gamma"}));
    // Bold is wider: the same width holds fewer words.
    EXPECT_EQ(_wrap_text_measured("alpha beta gamma", three, BOLD), (Lines{"alpha beta", "gamma"}));
}

TEST(WrapText, LongWordsStandAloneUnbroken) {
    EXPECT_EQ(_wrap_text_measured("Supercalifragilistic is long", 0.3, NORMAL),
              (Lines{"Supercalifragilistic", "is", "long"}));
    EXPECT_EQ(_wrap_text_measured("a Supercalifragilistic b", 0.5, NORMAL),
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
    for (const char* ws : spaces) {
        std::string text = std::string("a") + ws + ws + ws + "b";
        EXPECT_EQ(_wrap_text_measured(text, 10, NORMAL), (Lines{"a b"})) << text;
    }
    EXPECT_EQ(_wrap_text_measured("  a   b  ", 10, NORMAL), (Lines{"a b"}));
    EXPECT_EQ(_wrap_text_measured("   ", 10, NORMAL), (Lines{""}));
    // Not white space: zero-width space, Mongolian vowel separator.
    EXPECT_EQ(_wrap_text_measured("a\xe2\x80\x8b"
                                  "b c",
                                  10, NORMAL),
              (Lines{"a\xe2\x80\x8b"
                     "b c"}));
    EXPECT_EQ(_wrap_text_measured("a\xe1\xa0\x8e"
                                  "b",
                                  10, NORMAL),
              (Lines{"a\xe1\xa0\x8e"
                     "b"}));
}

TEST(WrapText, EveryLineBreakKind) {
    const char* breaks[] = {"\n",   "\r",   "\r\n",     "\v",           "\f",          "\x1c",
                            "\x1d", "\x1e", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
    for (const char* br : breaks) {
        SCOPED_TRACE(::testing::Message() << "break of " << std::string(br).size() << " bytes");
        std::string b(br);
        EXPECT_EQ(_wrap_text_measured("one" + b + "two", 10, NORMAL), (Lines{"one", "two"}));
        EXPECT_EQ(_wrap_text_measured("one" + b + b + "two", 10, NORMAL),
                  (Lines{"one", "", "two"}));
        EXPECT_EQ(_wrap_text_measured("one" + b, 10, NORMAL), (Lines{"one"}));
        EXPECT_EQ(_wrap_text_measured(b + "one", 10, NORMAL), (Lines{"", "one"}));
    }
    // U+001F separates words but not paragraphs; LF then CR are two breaks.
    EXPECT_EQ(_wrap_text_measured("one\x1ftwo", 10, NORMAL), (Lines{"one two"}));
    EXPECT_EQ(_wrap_text_measured("one\n\rtwo", 10, NORMAL), (Lines{"one", "", "two"}));
    EXPECT_EQ(_wrap_text_measured("a b\n   \nc", 10, NORMAL), (Lines{"a b", "", "c"}));
}

TEST(WrapText, EmptyTextAndWidthsOfZeroOrLess) {
    EXPECT_EQ(_wrap_text_measured("", 10, NORMAL), (Lines{""}));
    EXPECT_EQ(_wrap_text_measured("", 0, NORMAL), (Lines{""}));
    for (double width : {0.0, -1.0}) {
        EXPECT_EQ(_wrap_text_measured("alpha  beta\ngamma\r\n", width, NORMAL),
                  (Lines{"alpha  beta\ngamma\r\n"}));
    }
}

TEST(StrikeLine, RunsThroughTheTextAndStopsAtTheEdge) {
    plot::Pane pane = plot::pane_by_edges(0, 0.25, 0.1, 0.9);  // 3.5 in on a 14 in figure
    double width = _measure_text_width_in("Removed task", NORMAL);
    _draw_strike_line(pane, 14, 0.1, 3, "Removed task", NORMAL);
    ASSERT_EQ(pane.artists.size(), 1u);
    const auto& line = std::get<plot::Segment>(pane.artists[0]);
    EXPECT_DOUBLE_EQ(line.x0, 0.1);
    EXPECT_DOUBLE_EQ(line.x1, 0.1 + width / 3.5);
    EXPECT_EQ(line.y0, 3);
    EXPECT_EQ(line.y1, 3);
    EXPECT_EQ(line.color, "#111111");
    EXPECT_EQ(line.width, 1.2);
    EXPECT_EQ(line.style, plot::LineStyle::solid);
    EXPECT_EQ(line.z, 6);
    EXPECT_TRUE(line.clip);

    _draw_strike_line(pane, 14, 0.9, 4, "Removed task", BOLD);
    EXPECT_DOUBLE_EQ(std::get<plot::Segment>(pane.artists[1]).x1, 0.99);
}

TEST(StrikeLine, NothingForEmptyTextOrAPaneWithoutWidth) {
    plot::Pane pane = plot::pane_by_edges(0, 0.25, 0.1, 0.9);
    _draw_strike_line(pane, 14, 0.1, 0, "", NORMAL);
    _draw_strike_line(pane, 0, 0.1, 0, "text", NORMAL);
    plot::Pane flat = plot::pane_by_edges(0.3, 0.3, 0.1, 0.9);
    _draw_strike_line(flat, 14, 0.1, 0, "text", NORMAL);
    EXPECT_TRUE(pane.artists.empty());
    EXPECT_TRUE(flat.artists.empty());
}

}  // namespace
}  // namespace quorvane::detail
