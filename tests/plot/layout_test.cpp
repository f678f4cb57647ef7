// Geometry of texts, axes, legends and tables on the page, and the counted page box.
#include "plot/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/font.hpp"
#include "quorvane/quorvane.hpp"

namespace quorvane::plot {
namespace {

constexpr double EPS = 1e-9;

// The text is anchored at (100, 100) in points, with y growing upward. The box's top is therefore
// above the anchor by the ascent at baseline, equal to it at top, and by the full height at
// bottom.
TEST(PlaceText, AlignmentPutsTheBoxEdgeOnTheAnchor) {
    double w = line_width_pt("Label", 10, false);
    FontMetrics m = font_metrics(10, false);
    struct AlignCase {
        HAlign ha;
        VAlign va;
        double x0, y1;  // expected box left and top
    };
    const AlignCase cases[] = {
        {HAlign::left, VAlign::baseline, 100, 100 + m.ascent},
        {HAlign::left, VAlign::top, 100, 100},
        {HAlign::center, VAlign::bottom, 100 - w / 2, 100 + m.ascent + m.descent},
        {HAlign::right, VAlign::center, 100 - w, 100 + (m.ascent + m.descent) / 2},
    };
    for (const auto& c : cases) {
        PlacedText t =
            place_text("Label", 100, 100, c.ha, c.va, 10, false, 1.2, 0, RotationMode::box);
        EXPECT_NEAR(t.box.x0, c.x0, EPS);
        EXPECT_NEAR(t.box.x1, c.x0 + w, EPS);
        EXPECT_NEAR(t.box.y1, c.y1, EPS);
        EXPECT_NEAR(t.box.y1 - t.box.y0, m.ascent + m.descent, EPS);
        ASSERT_EQ(t.lines.size(), 1u);
        // In every alignment, the single line's baseline sits one ascent below the box's top.
        EXPECT_NEAR(t.lines[0].y, t.box.y1 - m.ascent, EPS);  // baseline below the top
    }
}

// Consecutive baselines are line spacing × font size apart: 1.35 × 12 = 16.2 pt. With right
// alignment, each line ends at the anchor x of 50, whatever its own width.
TEST(PlaceText, LinesAreSpacedByTheFontSizeAndAlignedInTheBlock) {
    PlacedText t = place_text("wide line here\nab", 50, 200, HAlign::right, VAlign::center, 12,
                              false, 1.35, 0, RotationMode::box);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_NEAR(t.lines[0].y - t.lines[1].y, 1.35 * 12, EPS);
    EXPECT_NEAR(t.lines[1].x + line_width_pt("ab", 12, false), 50, EPS);
    EXPECT_NEAR(t.lines[0].x + line_width_pt("wide line here", 12, false), 50, EPS);
    EXPECT_NEAR((t.box.y0 + t.box.y1) / 2, 200, EPS);  // the block is centred
}

TEST(PlaceText, RotatedTickLabelEndsAtItsTick) {
    // Turned 35° with ha right and va top, the turned text's bounding box has its upper
    // right corner on the anchor: the end of the label (its last glyph's upper corner the
    // highest point, its lower corner the rightmost) touches the tick.
    double w = line_width_pt("2024-01", 9, false);
    FontMetrics m = font_metrics(9, false);
    PlacedText t = place_text("2024-01", 300, 80, HAlign::right, VAlign::top, 9, false, 1.2, 35,
                              RotationMode::box);
    // corner maps a point (u along the baseline, v up from it) into the page by rotating it about
    // the line's origin.
    double a = 35 * M_PI / 180;
    auto corner = [&](double u, double v) {
        return std::pair{t.lines[0].x + u * std::cos(a) - v * std::sin(a),
                         t.lines[0].y + u * std::sin(a) + v * std::cos(a)};
    };
    // The lower right corner (w, -descent) is the rightmost point, so it lands on x 300. The upper
    // right corner is the highest, so it lands on y 80.
    EXPECT_NEAR(corner(w, -m.descent).first, 300, 1e-9);
    EXPECT_NEAR(corner(w, m.ascent).second, 80, 1e-9);
    EXPECT_NEAR(t.box.x1, 300, EPS);
    EXPECT_NEAR(t.box.y1, 80, EPS);
    // The box's bottom is the lower left corner, the lowest point after the turn.
    EXPECT_NEAR(t.box.y0, corner(0, -m.descent).second, EPS);
}

// In anchor mode the line's origin stays on the anchor. After a 90° turn the text's width becomes
// the box's height.
TEST(PlaceText, AnchorModeTurnsAboutTheAnchor) {
    PlacedText t = place_text("Up", 10, 20, HAlign::left, VAlign::baseline, 10, false, 1.2, 90,
                              RotationMode::anchor);
    EXPECT_NEAR(t.lines[0].x, 10, EPS);
    EXPECT_NEAR(t.lines[0].y, 20, EPS);
    EXPECT_NEAR(t.box.y1 - t.box.y0, line_width_pt("Up", 10, false), EPS);
}

TEST(PlaceText, EmptyTextHasNoBox) {
    EXPECT_TRUE(
        place_text("", 1, 2, HAlign::left, VAlign::top, 10, false, 1.2, 0, RotationMode::box)
            .box.empty);
}

// The pane's edges at 0.1 to 0.9 and 0.2 to 0.8, on a figure of 10 × 5 in. Its data range is 0 to
// 10 by 0 to 100.
Pane axis_pane() {
    Pane pane = pane_by_edges(0.1, 0.9, 0.2, 0.8);  // on a 10 x 5 in figure
    pane.x_left = 0;
    pane.x_right = 10;
    pane.y_bottom = 0;
    pane.y_top = 100;
    return pane;
}

// Keeps only the line primitives, in their original order, so indexes follow the drawing order.
std::vector<LinePrim> lines_of(const std::vector<Prim>& prims) {
    std::vector<LinePrim> out;
    for (const auto& p : prims) {
        if (auto* l = std::get_if<LinePrim>(&p))
            out.push_back(*l);
    }
    return out;
}

std::vector<TextPrim> texts_of(const std::vector<Prim>& prims) {
    std::vector<TextPrim> out;
    for (const auto& p : prims) {
        if (auto* t = std::get_if<TextPrim>(&p))
            out.push_back(*t);
    }
    return out;
}

// Lines come as spine, then minor ticks, then major ticks. Major 11 is dropped as out of range and
// minor 5 as covered by a major, leaving 1 + 2 + 3 lines. lines[4] is therefore the major tick at
// 5.
TEST(AxisLayout, BottomTicksAndLabelsWithDefaults) {
    Figure fig{.width = 10, .height = 5};
    Pane pane = axis_pane();
    pane.x_axis.major = {0, 5, 10, 11};  // 11 lies outside the range
    pane.x_axis.labels = {"a", "b", "c", "d"};
    pane.x_axis.minor = {2.5, 5, 7.5};  // the one at 5 gives way to the major tick
    pane.spines.left.visible = false;
    pane.spines.right.visible = false;
    pane.spines.top.visible = false;
    Frame f = pane_frame(fig, pane);
    auto prims = axis_prims(pane, f);
    auto lines = lines_of(prims);
    ASSERT_EQ(lines.size(), 1u + 2 + 3);  // spine, minor, major
    EXPECT_EQ(lines[0].y0, f.y0);         // the bottom spine
    EXPECT_EQ(lines[0].width, 0.8);
    EXPECT_NEAR(lines[1].x0, f.px(2.5), EPS);
    EXPECT_NEAR(lines[1].y1, f.y0 - 2.0, EPS);  // minor: 2 pt
    const LinePrim& mid = lines[4];
    EXPECT_NEAR(mid.x0, f.px(5), EPS);
    EXPECT_NEAR(mid.y0, f.y0, EPS);
    EXPECT_NEAR(mid.y1, f.y0 - 3.5, EPS);  // outward, 3.5 pt
    EXPECT_EQ(mid.width, 0.8);
    EXPECT_EQ(mid.color.r + mid.color.g + mid.color.b, 0);
    auto texts = texts_of(prims);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text.lines[0].text, "b");
    EXPECT_NEAR(texts[1].text.box.y1, f.y0 - 7.0, EPS);  // 3.5 pt tick + 3.5 pt pad
    EXPECT_NEAR((texts[1].text.box.x0 + texts[1].text.box.x1) / 2, f.px(5), EPS);
    EXPECT_EQ(texts[1].text.size, 10);
}

// Six texts: the one top label, three y labels, the y title and the pane title. The top label's
// box starts 3.5 pt of tick plus 4 pt of pad above the frame. The y labels sit 3.5 + 3.5 pt left
// of it.
TEST(AxisLayout, TopTicksLabelFunctionAndYLabels) {
    Figure fig{.width = 10, .height = 5};
    Pane pane = axis_pane();
    pane.x_axis.major = {5};
    pane.x_axis.labels = {"top"};
    pane.x_axis.tick_side = Side::both;
    pane.x_axis.label_side = Side::top;
    pane.x_axis.major_style.pad = 4;
    pane.y_axis.major = {0, 50, 100};
    pane.y_axis.label_fn = [](double v) { return std::to_string(static_cast<int>(v)); };
    pane.y_axis.title = "Cost per Month";
    pane.title = "Title";
    Frame f = pane_frame(fig, pane);
    auto texts = texts_of(axis_prims(pane, f));
    ASSERT_EQ(texts.size(), 1u + 3 + 1 + 1);
    EXPECT_NEAR(texts[0].text.box.y0, f.y1 + 7.5, EPS);  // above the top: 3.5 + 4
    const auto& fifty = texts[2].text;
    EXPECT_EQ(fifty.lines[0].text, "50");
    EXPECT_NEAR(fifty.box.x1, f.x0 - 7.0, EPS);  // flush right against the left ticks
    EXPECT_NEAR((fifty.box.y0 + fifty.box.y1) / 2, f.py(50), EPS);
    double label_left =
        std::min({texts[1].text.box.x0, texts[2].text.box.x0, texts[3].text.box.x0});
    const auto& title = texts[4].text;
    EXPECT_EQ(title.rotation, 90);
    EXPECT_NEAR(title.box.x1, label_left - 4.0, EPS);  // 4 pt beyond the tick labels
    const auto& pane_title = texts[5].text;
    // Its baseline 6 pt above the highest thing on top.
    EXPECT_NEAR(pane_title.lines[0].y, texts[0].text.box.y1 + 6.0, EPS);
}

// The error names the axis and both counts.
TEST(AxisLayout, LabelCountMustMatchTicks) {
    Figure fig;
    Pane pane = axis_pane();
    pane.y_axis.major = {1, 2};
    pane.y_axis.labels = {"one"};
    try {
        axis_prims(pane, pane_frame(fig, pane));
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "y axis has 1 tick labels for 2 ticks");
    }
}

// With both sides set to none, neither x ticks nor labels are drawn, while the spines stay.
TEST(AxisLayout, NoTicksOrLabelsWhenTheSideIsNone) {
    Figure fig;
    Pane pane = axis_pane();
    pane.x_axis.major = {1, 2};
    pane.x_axis.labels = {"1", "2"};
    pane.x_axis.tick_side = Side::none;
    pane.x_axis.label_side = Side::none;
    auto prims = axis_prims(pane, pane_frame(fig, pane));
    EXPECT_EQ(lines_of(prims).size(), 4u);  // the four spines only
    EXPECT_TRUE(texts_of(prims).empty());
}

// The legend is anchored at 1.01 of the frame's width and at its top. All spacing is a multiple of
// the 10 pt font size: the border starts 0.5 em from the anchor and the swatch 0.9 em. Swatches
// are 2.0 × 0.7 em, the label starts 0.8 em after the swatch, rows are 0.5 em apart, and the
// border ends 0.4 em past the longest label.
TEST(LegendLayout, MetricsInMultiplesOfTheFontSize) {
    Figure fig{.width = 10, .height = 5};
    Pane pane = axis_pane();
    Frame f = pane_frame(fig, pane);
    Legend legend{.entries = {{.label = "one", .face = "red"}, {.label = "two", .face = "blue"}},
                  .x = 1.01,
                  .y = 1.0,
                  .size = 10};
    auto prims = legend_prims(legend, f, fig);
    double ax = f.x0 + 1.01 * (f.x1 - f.x0);
    double ay = f.y1;
    std::vector<RectPrim> swatches;
    for (const auto& p : prims) {
        // Only filled rectangles count as swatches. The legend's frame is also a rectangle, and it
        // has zero-alpha face.
        if (auto* r = std::get_if<RectPrim>(&p); r && r->face.a > 0)
            swatches.push_back(*r);
    }
    ASSERT_EQ(swatches.size(), 2u);
    EXPECT_NEAR(swatches[0].x0, ax + 9, EPS);  // gap 0.5 + border pad 0.4
    EXPECT_NEAR(swatches[0].x1 - swatches[0].x0, 20, EPS);
    EXPECT_NEAR(swatches[0].y1 - swatches[0].y0, 7, EPS);
    FontMetrics m = font_metrics(10, false);
    double row = m.ascent + m.descent;
    EXPECT_NEAR((swatches[0].y0 + swatches[0].y1) / 2, ay - 9 - row / 2, EPS);
    EXPECT_NEAR(swatches[0].y0 - swatches[1].y0, row + 5, EPS);  // label spacing 0.5
    auto texts = texts_of(prims);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].text.box.x0, ax + 9 + 28, EPS);  // swatch 2.0 + gap 0.8
    Box whole;
    for (const auto& p : prims)
        add_to_box(whole, p);
    EXPECT_NEAR(whole.x0, ax + 5, EPS);
    EXPECT_NEAR(whole.y1, ay - 5, EPS);
    EXPECT_NEAR(whole.x1, std::max(texts[0].text.box.x1, texts[1].text.box.x1) + 4, 1e-6);
}

TEST(LegendLayout, EntriesPastThePanesBottomAreCounted) {
    Figure fig{.width = 10, .height = 5};
    Pane pane = axis_pane();
    Frame f = pane_frame(fig, pane);
    // Builds a legend of n red entries named "entry 0", "entry 1" and so on, kept within the pane
    // unless changed afterwards.
    auto legend_of = [](std::size_t n, double size) {
        Legend legend{.x = 1.01, .y = 1.0, .size = size, .within_pane = true};
        for (std::size_t i = 0; i < n; ++i)
            legend.entries.push_back({.label = "entry " + std::to_string(i), .face = "red"});
        return legend;
    };
    for (double size : {10.0, 40.0}) {
        SCOPED_TRACE(size);
        auto prims = legend_prims(legend_of(1000, size), f, fig);
        auto texts = texts_of(prims);
        ASSERT_GE(texts.size(), 5u);  // however small the pane, a few rows show
        // The last text is the overflow line. Every text before it is one shown entry, so the
        // remainder is 1000 minus that count.
        EXPECT_EQ(texts.back().text.lines.at(0).text,
                  "and " + std::to_string(1000 - (texts.size() - 1)) + " more");
        Box whole;
        for (const auto& p : prims)
            add_to_box(whole, p);
        // When more than the minimum of rows is shown, the legend may reach at most one font size
        // below the pane's bottom.
        if (texts.size() > 5) {
            EXPECT_GE(whole.y0, f.y0 - size);  // no further down than the pane, near enough
        }
    }
    // What fits is drawn whole, and a legend not held within the pane shows every entry.
    EXPECT_EQ(texts_of(legend_prims(legend_of(3, 10), f, fig)).size(), 3u);
    Legend free = legend_of(1000, 10);
    free.within_pane = false;
    EXPECT_EQ(texts_of(legend_prims(free, f, fig)).size(), 1000u);
}

// Cells come row by row: [0] and [1] are the header row, [2] and [3] the second row. The table's
// top at 0.92 of the frame is split into two equal rows. Text is inset by 10% of its column's
// width.
TEST(TableLayout, ColumnSharesEqualRowsAndInsetText) {
    Figure fig{.width = 10, .height = 5};
    Pane pane = axis_pane();
    Frame f = pane_frame(fig, pane);
    Table table{.x0 = 0, .y0 = 0, .x1 = 1, .y1 = 0.92, .column_shares = {0.25, 0.75}};
    table.rows = {{{.text = "A", .fill = "#E1E1E1", .bold = true}, {.text = "B"}},
                  {{.text = "x"}, {.text = "y", .align = HAlign::right}}};
    auto prims = table_prims(table, f);
    std::vector<RectPrim> cells;
    for (const auto& p : prims) {
        if (auto* r = std::get_if<RectPrim>(&p))
            cells.push_back(*r);
    }
    ASSERT_EQ(cells.size(), 4u);
    double width = f.x1 - f.x0;
    double top = f.y0 + 0.92 * (f.y1 - f.y0);
    double row_h = (top - f.y0) / 2;
    EXPECT_NEAR(cells[0].x1 - cells[0].x0, 0.25 * width, EPS);
    EXPECT_NEAR(cells[1].x1, f.x1, EPS);
    EXPECT_NEAR(cells[0].y1, top, EPS);
    EXPECT_NEAR(cells[2].y1 - cells[2].y0, row_h, EPS);
    EXPECT_NEAR(cells[3].y0, f.y0, EPS);
    EXPECT_NEAR(cells[0].face.r, 0xE1 / 255.0, EPS);
    EXPECT_EQ(cells[0].edge_width, 0.8);
    auto texts = texts_of(prims);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NEAR(texts[0].text.box.x0, f.x0 + 0.1 * 0.25 * width, EPS);
    EXPECT_TRUE(texts[0].text.bold);
    EXPECT_NEAR((texts[2].text.box.y0 + texts[2].text.box.y1) / 2, f.y0 + row_h / 2, EPS);
    EXPECT_NEAR(texts[3].text.box.x1, f.x1 - 0.1 * 0.75 * width, EPS);

    // With the last cell removed, row 1 has one cell for two column shares, which table_prims
    // rejects.
    table.rows[1].pop_back();
    EXPECT_THROW(table_prims(table, f), Error);
}

// The pane spans 1 to 3 in across and 0.5 to 1.5 in up on the 4 × 2 in figure. With the axis off,
// the page is that span plus a 0.1 in margin on each side.
TEST(PageBox, CountsPanesTicksTitlesAndUnclippedTextOnly) {
    Figure fig{.width = 4, .height = 2};
    Pane& pane = fig.add_pane(pane_by_edges(0.25, 0.75, 0.25, 0.75));
    pane.axis_on = false;
    PageBox plain = page_box(fig);
    EXPECT_NEAR(plain.x0, 0.9, EPS);
    EXPECT_NEAR(plain.x1, 3.1, EPS);
    EXPECT_NEAR(plain.y0, 0.4, EPS);
    EXPECT_NEAR(plain.y1, 1.6, EPS);

    // Clipped text reaching far outside does not count; the same text unclipped does.
    Text far{.x = 0.5,
             .y = 0.5,
             .text = "a very long text running far out of the pane",
             .coords = Coords::pane,
             .size = 20,
             .clip = Clip::pane};
    // Both pane clipping and rectangle clipping keep a text out of the page box. Only Clip::none
    // widens it.
    pane.add(far);
    far.clip = Clip::rect;
    pane.add(far);
    PageBox clipped = page_box(fig);
    EXPECT_EQ(clipped.x1, plain.x1);
    far.clip = Clip::none;
    pane.add(far);
    EXPECT_GT(page_box(fig).x1, plain.x1 + 1);
    pane.artists.clear();

    // A tick label does count, even with the axis of another pane painted.
    pane.axis_on = true;
    // The long label is centred on its tick, so it spills past both sides of the pane and adds
    // height below it.
    pane.x_axis.major = {1};
    pane.x_axis.labels = {"a tick label wider than the pane"};
    PageBox ticked = page_box(fig);
    EXPECT_LT(ticked.y0, plain.y0 - 0.1);  // marks and labels below the pane
    EXPECT_LT(ticked.x0, plain.x0);        // a label centred on the right edge
    EXPECT_GT(ticked.x1, plain.x1);

    // Figure texts count.
    fig.add_text(Text{.x = 0.5,
                      .y = 1.0,
                      .text = "T",
                      .coords = Coords::figure,
                      .ha = HAlign::center,
                      .va = VAlign::bottom});
    // The title sits on the figure's top edge, bottom-aligned, so it rises above the 2 in height
    // plus the margin.
    EXPECT_GT(page_box(fig).y1, 2.0 + 0.1);
}

// Each of the three setups must throw: an x range of zero width, a figure of zero width, and a
// figure-level text left in data coordinates, which have no pane to map through.
TEST(PaneFrame, RejectsEmptyRangesAndSizes) {
    Figure fig;
    Pane pane;
    pane.x_right = pane.x_left;
    EXPECT_THROW(pane_frame(fig, pane), Error);
    Figure flat{.width = 0};
    EXPECT_THROW(pane_frame(flat, Pane{}), Error);
    Figure with_text;
    with_text.add_text(Text{.text = "data coords on a figure"});
    EXPECT_THROW(lay_out(with_text), Error);
}

}  // namespace
}  // namespace quorvane::plot
