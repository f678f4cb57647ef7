/*
 * Checks the strike line drawn through a label: it starts at the given x, runs for the measured
 * text width divided by the pane's width in inches, stops at STRIKE_END_X, and is skipped for
 * empty text or a pane with no width on the page.
 */
#include "render/text.hpp"

#include <gtest/gtest.h>

namespace quorvane::render {
namespace {

const FontSetting NORMAL{.size = 12};
const FontSetting BOLD{.size = 12, .bold = true};

TEST(StrikeLine, RunsThroughTheTextAndStopsAtTheEdge) {
    plot::Pane pane = plot::pane_by_edges(0, 0.25, 0.1, 0.9);  // 3.5 in on a 14 in figure
    double width = _measure_text_width_in("Removed task", NORMAL);
    _draw_strike_line(pane, 14, 0.1, 3, "Removed task", NORMAL);
    ASSERT_EQ(pane.artists.size(), 1u);
    const auto& line = std::get<plot::Segment>(pane.artists[0]);
    EXPECT_DOUBLE_EQ(line.x0, 0.1);
    // The width of 0.25 across a 14 in figure is 3.5 in, so the measured width in inches divided
    // by 3.5 gives the line's length in pane x units.
    EXPECT_DOUBLE_EQ(line.x1, 0.1 + width / 3.5);
    EXPECT_EQ(line.y0, 3);
    EXPECT_EQ(line.y1, 3);
    EXPECT_EQ(line.color, "#111111");
    EXPECT_EQ(line.width, 1.2);
    EXPECT_EQ(line.style, plot::LineStyle::solid);
    EXPECT_EQ(line.z, 6);
    EXPECT_TRUE(line.clip);

    // Starting at 0.9 with bold text, the line would pass STRIKE_END_X, so its end is held there.
    _draw_strike_line(pane, 14, 0.9, 4, "Removed task", BOLD);
    EXPECT_DOUBLE_EQ(std::get<plot::Segment>(pane.artists[1]).x1, STRIKE_END_X);
}

TEST(StrikeLine, NothingForEmptyTextOrAPaneWithoutWidth) {
    plot::Pane pane = plot::pane_by_edges(0, 0.25, 0.1, 0.9);
    _draw_strike_line(pane, 14, 0.1, 0, "", NORMAL);
    // A figure width of 0 leaves the pane no width in inches, just like the flat pane below, whose
    // left and right edges are equal.
    _draw_strike_line(pane, 0, 0.1, 0, "text", NORMAL);
    plot::Pane flat = plot::pane_by_edges(0.3, 0.3, 0.1, 0.9);
    _draw_strike_line(flat, 14, 0.1, 0, "text", NORMAL);
    EXPECT_TRUE(pane.artists.empty());
    EXPECT_TRUE(flat.artists.empty());
}

}  // namespace
}  // namespace quorvane::render
