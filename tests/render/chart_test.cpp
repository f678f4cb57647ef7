// The chart page: sizes, pads, label pane, title, the built figure, failures and files, and
// charts of hostile plans.
#include "render/chart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "errors.hpp"
#include "plan_helpers.hpp"
#include "plot/figure.hpp"
#include "plot/png_file.hpp"
#include "plot/test_files.hpp"
#include "render/compare_chart.hpp"
#include "render/row_drawing.hpp"
#include "render/rows.hpp"
#include "render/time_axis.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::day;
using quorvane::testing::plan;

// Ten top-level tasks in one quarter, with a title unless `title` says otherwise.
std::string ten_tasks(const std::string& title, const std::string& style = "{}") {
    // Task objects are joined with commas by hand, so the first task gets no leading comma.
    std::string tasks;
    for (int i = 1; i <= 10; ++i) {
        if (i > 1)
            tasks += ",";
        // i % 9 + 1 runs 2 to 9 and then 1 and 2, so '2024-04-0' plus one digit is always a real
        // date. Task 8 starts on the 9th, Task 9 on the 1st and Task 10 on the 2nd, and all of
        // them end on 2024-05-15.
        tasks += R"({"name": "Task )" + std::to_string(i) + R"(", "start": "2024-04-0)" +
                 std::to_string(i % 9 + 1) + R"(", "end": "2024-05-15"})";
    }
    // title and style are pasted into the JSON text as they are, so style must itself be JSON,
    // such as the default object literal.
    return R"({"title": ")" + title + R"(", "style": )" + style + R"(, "tasks": [)" + tasks + "]}";
}

// Traces the default style end to end: the page from 10 rows, the label layout for a 2.0 in label,
// both panes and the title, with each number worked out from the pads and row height.
TEST(ChartPage, DefaultStyleWorkedExample) {
    Style style;
    // Ten rows with a title. With the default ticks on top, the pads are 0.9 in above and 0.25 in
    // below.
    ChartPage page = chart_page(render::ResolvedStyle(style), 10, true);
    EXPECT_EQ(page.tick_position, TickPosition::top);
    EXPECT_DOUBLE_EQ(page.top_pad, 0.9);
    EXPECT_DOUBLE_EQ(page.bottom_pad, 0.25);
    EXPECT_DOUBLE_EQ(page.width, 14.0);
    // Height is rows plus pads: 10 × 0.3 in + 0.9 + 0.25 = 4.15 in. Width stays at the style's 14
    // in.
    EXPECT_NEAR(page.height, 4.15, 1e-12);

    // Widest label 2.0 in at depth 0: label width 2.2 in.
    ChartLabelLayout layout = label_layout_for_width(2.0, render::ResolvedStyle(style), page.width);
    // The label pane takes 0.2 in more than the widest label: (2.0 + 0.2) / 14 ≈ 0.157 of the page
    // width.
    EXPECT_NEAR(layout.label_fraction, 2.2 / 14, 1e-12);
    EXPECT_NEAR(layout.label_fraction, 0.157, 5e-4);
    // Indent and margin are fractions of the 2.2 in label width: 0.275 / 2.2 = 0.125 and 0.15 /
    // 2.2 ≈ 0.068.
    EXPECT_NEAR(layout.indent_step, 0.125, 1e-12);
    EXPECT_NEAR(layout.left_margin_frac, 0.068, 5e-4);

    plot::Figure figure{.width = page.width, .height = page.height};
    // Pane 0 holds the labels from 0 to the label fraction, and pane 1 the bars from there to the
    // right edge. The loop below checks that both share one vertical span.
    add_chart_panes(figure, page, layout.label_fraction);
    ASSERT_EQ(figure.panes.size(), 2u);
    const plot::Pane& labels = figure.panes[0];
    const plot::Pane& bars = figure.panes[1];
    EXPECT_DOUBLE_EQ(labels.left, 0.0);
    EXPECT_NEAR(labels.width, layout.label_fraction, 1e-12);
    EXPECT_NEAR(bars.left, layout.label_fraction, 1e-12);
    EXPECT_NEAR(bars.left + bars.width, 1.0, 1e-12);
    for (const plot::Pane* pane : {&labels, &bars}) {
        // Bottom is 0.25 / 4.15 ≈ 0.060 and top is 1 − 0.9 / 4.15 ≈ 0.783, both as fractions of
        // the page height.
        EXPECT_NEAR(pane->bottom, 0.060, 5e-4);
        EXPECT_NEAR(pane->bottom + pane->height, 0.783, 5e-4);
        // Every row is exactly row_height tall on the page.
        EXPECT_NEAR(pane->height * page.height, 10 * 0.3, 1e-12);
    }

    // The title hangs 0.18 in below the top edge: 1 − 0.18 / 4.15 ≈ 0.957. It is centred across
    // the whole figure, not over the bar pane.
    add_chart_title(figure, page, "Plan", render::ResolvedStyle(style));
    ASSERT_EQ(figure.texts.size(), 1u);
    const plot::Text& title = figure.texts[0];
    EXPECT_NEAR(title.y, 0.957, 5e-4);
    EXPECT_DOUBLE_EQ(title.x, 0.5);
    EXPECT_EQ(title.coords, plot::Coords::figure);
    EXPECT_EQ(title.ha, plot::HAlign::center);
    EXPECT_EQ(title.va, plot::VAlign::top);
    EXPECT_DOUBLE_EQ(title.size, 15.0);
    EXPECT_TRUE(title.bold);
}

// Top and bottom pads depend on where the ticks go and on whether a title is drawn. The height is
// always ten 0.3 in rows plus both pads.
TEST(ChartPage, PadsFollowTickPositionAndTitle) {
    struct Case {
        Json tick_position;
        bool title;
        double top_pad;
        double bottom_pad;
        double title_gap;  // inches from the figure's top edge to the title's top
    };
    // Ticks on top give a 0.55 in top pad, and ticks at the bottom give a 0.55 in bottom pad;
    // otherwise each pad is 0.25 in. A title adds 0.35 in to the top pad and hangs 0.18 in down
    // over top ticks, or 0.21 in otherwise. Case is ignored, 'default' lays out like 'none', and
    // null or an empty text lays out like 'top'.
    const std::vector<Case> cases = {
        {"top", true, 0.9, 0.25, 0.18},    {"top", false, 0.55, 0.25, 0},
        {"bottom", true, 0.6, 0.55, 0.21}, {"bottom", false, 0.25, 0.55, 0},
        {"both", true, 0.9, 0.55, 0.18},   {"BOTH", true, 0.9, 0.55, 0.18},
        {"Both", false, 0.55, 0.55, 0},    {"default", true, 0.6, 0.25, 0.21},
        {"none", false, 0.25, 0.25, 0},    {"NONE", true, 0.6, 0.25, 0.21},
        {nullptr, true, 0.9, 0.25, 0.18},  {"", false, 0.55, 0.25, 0},
    };
    for (const Case& c : cases) {
        // Names the tick value and the title flag, so a failing row of the table can be found.
        SCOPED_TRACE(c.tick_position.dump() + (c.title ? " with title" : " without title"));
        Style style;
        style.tick_position = c.tick_position;
        ChartPage page = chart_page(render::ResolvedStyle(style), 10, c.title);
        EXPECT_DOUBLE_EQ(page.top_pad, c.top_pad);
        EXPECT_DOUBLE_EQ(page.bottom_pad, c.bottom_pad);
        // 3.0 is ten rows of the default 0.3 in row height.
        EXPECT_NEAR(page.height, 3.0 + c.top_pad + c.bottom_pad, 1e-12);
        if (c.title) {
            plot::Figure figure{.width = page.width, .height = page.height};
            add_chart_title(figure, page, "T", render::ResolvedStyle(style));
            // y is a figure fraction measured up from the bottom, so (1 − y) × height gives the
            // gap in inches.
            EXPECT_NEAR((1 - figure.texts.at(0).y) * page.height, c.title_gap, 1e-12);
        }
    }
}

// The label pane is the larger of the requested fraction and the needed width over the page width,
// held to at most 0.6 of the page. The needed width is the widest label plus 0.2 in, never under
// 0.8 in.
TEST(ChartLabelLayout, RequestedFractionMinimumAndCap) {
    struct Case {
        Json label_fraction;
        double widest_needed;
        double fraction;
        double label_width;  // what indent step and margin are measured against
    };
    // For example, a 0.9 request becomes 0.6, and a 0.1 in label needs 0.3 in, which is lifted to
    // 0.8 in, giving 0.8 / 14.
    const std::vector<Case> cases = {
        {0.3, 2.0, 0.3, 2.2},        // wider pane than needed
        {0.9, 2.0, 0.6, 2.2},        // request held to 60 %
        {-0.5, 2.0, 2.2 / 14, 2.2},  // negative acts as 0
        {0, 10.0, 0.6, 10.2},        // labels needing more than 60 %
        {0, 0.1, 0.8 / 14, 0.8},     // never below 0.8 in
        {0, 0.0, 0.8 / 14, 0.8},     // no rows
    };
    Style style;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label_fraction.dump() + " / " + std::to_string(c.widest_needed));
        style.label_fraction = c.label_fraction;
        ChartLabelLayout layout =
            label_layout_for_width(c.widest_needed, render::ResolvedStyle(style), 14.0);
        EXPECT_NEAR(layout.label_fraction, c.fraction, 1e-12);
        // Indent step and margin are taken against the needed label width, not the pane actually
        // granted. In the 0.3 case the pane is 4.2 in wide, yet the step is still 0.275 / 2.2.
        EXPECT_NEAR(layout.indent_step, 0.275 / c.label_width, 1e-12);
        EXPECT_NEAR(layout.left_margin_frac, 0.15 / c.label_width, 1e-12);
    }

    // 0.3 of a 14 in page: margin fraction stays about 0.068, so labels start about
    // 0.29 in from the page's left edge.
    style.label_fraction = 0.3;
    // A margin of 0.15 / 2.2 ≈ 0.068 of a 0.3 × 14 = 4.2 in pane comes to about 0.29 in.
    ChartLabelLayout wide = label_layout_for_width(2.0, render::ResolvedStyle(style), 14.0);
    EXPECT_NEAR(wide.left_margin_frac * wide.label_fraction * 14.0, 0.29, 0.01);

    // The indent is three characters of the font size.
    style.label_fraction = 0.0;
    // At 24 pt the indent is 3 × 24 × 0.55 / 72 = 0.55 in. The needed width stays 2.2 in because
    // the widest label width is passed in directly.
    style.font_size = 24;
    EXPECT_NEAR(label_layout_for_width(2.0, render::ResolvedStyle(style), 14.0).indent_step,
                0.55 / 2.2, 1e-12);
}

// Each label's needed width is its indent plus its measured text, in bold or normal weight. The
// widest of all rows sets the pane.
TEST(ChartLabelLayout, MeasuresEachLabelWithItsIndentAndWeight) {
    // Same rule as label_layout_for_width but without the 0.6 cap, which these labels do not
    // reach.
    auto widest_fraction = [](double needed) { return std::max(0.8, 0.2 + needed) / 14.0; };
    // One indent step is three characters of 0.55 em at 12 pt, turned into inches at 72 pt per
    // inch: 0.275 in.
    const double indent = 3 * 12 * 0.55 / 72;
    const std::string top = "A top-level task with quite a long name";
    const std::string child = "Child";
    const std::string deep = "A deeply nested task with an even longer name";
    const std::string tree = R"([{"name": ")" + top + R"(", "children": [
        {"name": ")" + child +
                             R"(", "bold": true, "children": [{"name": ")" + deep + R"("}]}]}])";

    // Numbered: "1.  ", "1.1  ", "1.1.1  "; top level bold by default, the child bold by
    // its own flag, the grandchild at two indents.
    ChartConfig numbered = plan(R"({"tasks": )" + tree + "}");
    std::vector<Row> rows = testing::rows_for(numbered, 0);
    // The widest line need not be the longest text. The grandchild carries two indents but is
    // measured in normal weight, while the top level is bold.
    double expected =
        std::max({plot::measure_text_width_in("1.  " + top, 12, true),
                  indent + plot::measure_text_width_in("1.1  " + child, 12, true),
                  2 * indent + plot::measure_text_width_in("1.1.1  " + deep, 12, false)});
    EXPECT_NEAR(
        compute_label_layout(chart_label_lines(rows), render::ResolvedStyle(numbered.style), 14)
            .label_fraction,
        widest_fraction(expected), 1e-9);

    // Bare names, nothing bold by default: the top level is measured in normal weight.
    ChartConfig plain =
        plan(R"({"style": {"number_tasks": false, "bold_tasks": false}, "tasks": [{"name": ")" +
             top + R"("}, {"name": "x"}]})");
    rows = testing::rows_for(plain, 0);
    EXPECT_NEAR(
        compute_label_layout(chart_label_lines(rows), render::ResolvedStyle(plain.style), 14)
            .label_fraction,
        widest_fraction(plot::measure_text_width_in(top, 12, false)), 1e-9);
    // Guards the check above: if bold and normal measured the same, the weight rule would go
    // untested.
    EXPECT_NE(plot::measure_text_width_in(top, 12, false),
              plot::measure_text_width_in(top, 12, true));
}

// The built figure matches the worked example, and its panes also carry their data ranges.
TEST(ChartFigure, BuildsThePageForTenRowsWithTitle) {
    ChartConfig config = plan(ten_tasks("Release plan"));
    plot::Figure figure = build_chart_figure(config, {});
    EXPECT_DOUBLE_EQ(figure.width, 14.0);
    EXPECT_NEAR(figure.height, 4.15, 1e-12);
    EXPECT_EQ(figure.background, "#FFFFFF");
    ASSERT_EQ(figure.panes.size(), 2u);
    const plot::Pane& labels = figure.panes[0];
    const plot::Pane& bars = figure.panes[1];

    // The label pane has no axis and runs from 0 to 1 across, so label x positions are fractions
    // of its width.
    EXPECT_FALSE(labels.axis_on);
    EXPECT_DOUBLE_EQ(labels.x_left, 0.0);
    EXPECT_DOUBLE_EQ(labels.x_right, 1.0);
    EXPECT_TRUE(bars.axis_on);
    for (const plot::Pane* pane : {&labels, &bars}) {
        // Rows sit at whole numbers 0 to 9 with row 0 at the top. Half a row of slack on each side
        // gives -0.5 at the top and 9.5 at the bottom.
        EXPECT_DOUBLE_EQ(pane->y_top, -0.5);
        EXPECT_DOUBLE_EQ(pane->y_bottom, 9.5);
        EXPECT_NEAR(pane->bottom, 0.25 / 4.15, 1e-12);
        EXPECT_NEAR(pane->bottom + pane->height, 1 - 0.9 / 4.15, 1e-12);
    }
    EXPECT_NEAR(labels.width, bars.left, 1e-12);
    EXPECT_NEAR(bars.left + bars.width, 1.0, 1e-12);
    // Even short labels keep the 0.8 in floor.
    EXPECT_GE(labels.width, 0.8 / 14 - 1e-12);

    ASSERT_EQ(figure.texts.size(), 1u);
    EXPECT_EQ(figure.texts[0].text, "Release plan");
    EXPECT_NEAR(figure.texts[0].y, 0.957, 5e-4);
}

// An empty title drops the title and its 0.35 in: 3.0 + 0.55 + 0.25 = 3.8 in.
TEST(ChartFigure, TitleAbsentOrMadeOfBlanks) {
    plot::Figure untitled = build_chart_figure(plan(ten_tasks("")), {});
    EXPECT_TRUE(untitled.texts.empty());
    EXPECT_NEAR(untitled.height, 3.8, 1e-12);

    // Blanks are a title: the space is kept and a blank title is drawn.
    plot::Figure blank = build_chart_figure(plan(ten_tasks("   ")), {});
    ASSERT_EQ(blank.texts.size(), 1u);
    EXPECT_EQ(blank.texts[0].text, "   ");
    // The compare chart does the opposite with blank titles: it drops them and shortens the page.
    EXPECT_NEAR(blank.height, 4.15, 1e-12);
}

TEST(ChartFigure, SingleRow) {
    plot::Figure figure = build_chart_figure(
        plan(R"({"tasks": [{"name": "Only", "start": "2024-01-01", "end": "2024-01-05"}]})"), {});
    // One row with no title and ticks on top: 0.3 + 0.55 + 0.25 = 1.1 in, and the y range is row 0
    // ± 0.5.
    EXPECT_NEAR(figure.height, 0.3 + 0.55 + 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(figure.panes[0].y_top, -0.5);
    EXPECT_DOUBLE_EQ(figure.panes[0].y_bottom, 0.5);
}

TEST(ChartFigure, LongLabelsAreClippedToTheLabelPaneAndNeverWidenThePage) {
    // 300 wide letters need far more than 0.6 of the page, so the label pane hits its cap.
    std::string long_name(300, 'W');
    ChartConfig config = plan(R"({"style": {"tick_position": "none"}, "tasks": [
        {"name": ")" + long_name +
                              R"(", "start": "2024-01-01", "end": "2024-01-05"},
        {"name": "Short", "start": "2024-01-02", "end": "2024-01-09"}]})");
    plot::Figure figure = build_chart_figure(config, {});
    // 0.6 of 14 in leaves 8.4 in for labels. The long label is clipped there rather than pushing
    // the bars aside.
    EXPECT_NEAR(figure.panes[0].width, 0.6, 1e-12);
    auto texts = quorvane::testing::artists_of<plot::Text>(figure.panes[0]);
    ASSERT_EQ(texts.size(), 2u);
    for (const plot::Text& text : texts)
        EXPECT_EQ(text.clip, plot::Clip::pane);

    // Nothing but the two panes counts: no ticks, no title.
    plot::PageBox box = plot::page_box(figure);
    // The page box is the two panes plus 0.1 in on each side: 14 in across, and 0.25 to 0.85 in up
    // from the bottom for two 0.3 in rows with 0.25 in pads.
    EXPECT_NEAR(box.x0, -0.1, 1e-9);
    EXPECT_NEAR(box.x1, 14.1, 1e-9);
    EXPECT_NEAR(box.y0, 0.25 - 0.1, 1e-9);
    EXPECT_NEAR(box.y1, 0.25 + 0.6 + 0.1, 1e-9);
}

// Failures reach the caller with one line and leave the output path as it was.
TEST(RenderChartErrors, FailWithOneLineAndWriteNothing) {
    const std::string task = R"({"name": "A", "start": "2024-01-01", "end": "2024-02-01"})";
    const std::string milestone = R"({"name": "M", "milestone": true, "date": "2024-01-10"})";
    // date_line_color, when set, also turns on a date line, so that colour gets checked during the
    // render.
    struct Case {
        std::string json;
        std::string message;
        int render_depth = 0;
        const char* date_line_color = nullptr;  // a date line in this colour
    };
    auto with_style = [&](const std::string& style) {
        return R"({"style": )" + style + R"(, "tasks": [)" + task + "," + milestone + "]}";
    };
    // Tick spec messages end with the list of allowed units.
    const std::string tick_tail = ". Use: year, quarter, month, week, day";
    // Text values are quoted in the message as given, blanks included, while a non-text value such
    // as 5 appears bare. Only the progress colour message names its key, as style.progress_color.
    const std::vector<Case> cases = {
        {with_style(R"({"major_tick": "fortnight"})"), "Unknown tick spec 'fortnight'" + tick_tail},
        {with_style(R"({"major_tick": "  "})"), "Unknown tick spec '  '" + tick_tail},
        {with_style(R"({"minor_tick": " Days!"})"), "Unknown tick spec ' Days!'" + tick_tail},
        // The major key is looked up first.
        {with_style(R"({"major_tick": "decade", "minor_tick": "hour"})"),
         "Unknown tick spec 'decade'" + tick_tail},
        {with_style(R"({"major_tick": 5})"), "Unknown tick spec 5" + tick_tail},
        {with_style(R"({"tick_position": "left"})"),
         "Unknown tick_position 'left'. Use: top, bottom, both, default, none"},
        {with_style(R"({"tick_position": 3})"), "style tick_position must be a text, not 3"},
        {with_style(R"({"row_band_color": "notacolour"})"), "invalid colour 'notacolour'"},
        {with_style(R"({"grid_color": "#12345"})"), "invalid colour '#12345'"},
        {R"({"style": {"progress_color": "zzz"}, "tasks": [{"name": "A", "progress": 40,
            "start": "2024-01-01", "end": "2024-01-09"}]})",
         "style.progress_color: invalid colour 'zzz'"},
        {R"({"tasks": [{"name": "A", "color": "blurple", "start": "2024-01-01", "end": "2024-01-09"}]})",
         "invalid colour 'blurple'"},
        {with_style("{}"), "invalid colour 'redd'", 0, "redd"},
        {with_style(R"({"milestone_marker": "Q"})"), "unknown marker code 'Q'"},
        {R"({"tasks": [{"name": "M", "milestone": true, "marker": "Z9", "date": "2024-01-10"}]})",
         "unknown marker code 'Z9'"},
        {with_style("{}"), "render_depth must be >= 0", -1},
        {R"({"tasks": []})", "No tasks to render."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        plot::testing::TempDir dir;
        const std::string out = dir.file("chart.png");
        ChartConfig config = plan(c.json);
        ChartOptions options;
        options.render_depth = c.render_depth;
        // Sets both the date and its colour, so a date line is drawn in the bad colour.
        if (c.date_line_color != nullptr) {
            options.date_line = quorvane::testing::date(2024, 1, 5);
            options.date_line_color = c.date_line_color;
        }
        // Each case runs once into an empty directory and once over an older file at the same
        // path.
        for (bool existing : {false, true}) {
            if (existing) {
                // Writes known content, so any truncation or replacement of the file would show.
                std::ofstream(out) << "previous chart";
            }
            try {
                render_chart(config, out, options);
                ADD_FAILURE() << "no failure";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            // After a failure the directory holds exactly what it held before: nothing, or just
            // the old file.
            EXPECT_EQ(dir.count(), existing ? 1u : 0u);
            if (existing) {
                // The old file is left byte for byte, so a failed render never overwrites it.
                EXPECT_EQ(plot::testing::read_all(out), "previous chart");
            }
        }
    }
}

// A bar of six weeks, a milestone, and a bar that begins long before the plan's start.
ChartConfig image_plan() {
    // Rows are Build, Ship and Early, in order 0, 1 and 2. The plan starts on 2024-04-01, so
    // Early's January start lies left of the bar pane.
    return plan(R"({"title": "Image", "start": "2024-04-01", "tasks": [
        {"name": "Build", "color": "#4472C4", "start": "2024-04-10", "end": "2024-05-20"},
        {"name": "Ship", "milestone": true, "date": "2024-05-25"},
        {"name": "Early", "color": "#000000", "start": "2024-01-01", "end": "2024-04-20"}]})");
}

// Renders a PNG, then rebuilds the same figure to work out where given pixels should fall.
TEST(ChartImage, PngHasThePageSizeAtTheDpiAndBarsBlendAtNinetyPercent) {
    plot::testing::TempDir dir;
    const std::string out = dir.file("chart.png");
    ChartConfig config = image_plan();
    config.style.major_tick = "year";  // years and quarters: no grid line crosses the bar
    const int dpi = 100;
    render_chart(config, out, {.dpi = dpi});

    plot::Figure figure = build_chart_figure(config, {.dpi = dpi});
    plot::PageBox box = plot::page_box(figure);
    plot::testing::PngImage png = plot::testing::read_png(out);
    // Image size is the page box in inches times dpi, rounded.
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(std::lround((box.x1 - box.x0) * dpi)));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(std::lround((box.y1 - box.y0) * dpi)));
    // The stored density is in pixels per metre: 100 / 0.0254 ≈ 3937.
    EXPECT_EQ(png.ppm_x, static_cast<std::uint32_t>(std::lround(dpi / 0.0254)));

    // The bar's middle: 2024-04-30 on row 0. No grid line falls there: grid lines stand
    // at years and quarters only.
    const plot::Pane& bars = figure.panes[1];
    // Maps a date to a figure fraction through the bar pane's data range and its place on the
    // page.
    double fx =
        bars.left + (day(2024, 4, 30) - bars.x_left) / (bars.x_right - bars.x_left) * bars.width;
    // y_top is -0.5 and y_bottom is the last row plus 0.5, so row 0 maps near the pane's top. With
    // three rows, (0 − 2.5) / (−0.5 − 2.5) ≈ 0.83.
    double fy = bars.bottom + (0 - bars.y_bottom) / (bars.y_top - bars.y_bottom) * bars.height;
    auto px = static_cast<std::uint32_t>((fx * figure.width - box.x0) * dpi);
    // Pixel rows count down from the box's top edge, so y is measured from box.y1.
    auto py = static_cast<std::uint32_t>((box.y1 - fy * figure.height) * dpi);
    plot::testing::Rgba inside = png.at(px, py);
    // #4472C4 at 90 % over white.
    EXPECT_NEAR(inside.r, 0.9 * 0x44 + 0.1 * 255, 1.5);
    EXPECT_NEAR(inside.g, 0.9 * 0x72 + 0.1 * 255, 1.5);
    EXPECT_NEAR(inside.b, 0.9 * 0xC4 + 0.1 * 255, 1.5);

    // Half a row below the bar's centre lies the band of row 1, outside the bar.
    plot::testing::Rgba band = png.at(px, py + static_cast<std::uint32_t>(0.3 * dpi * 0.8));
    EXPECT_EQ(band.r, 0xF5);
    EXPECT_EQ(band.g, 0xF5);
    EXPECT_EQ(band.b, 0xF5);

    // The early bar is cut at the bar pane's left edge: just inside it is the bar, just
    // outside, in the label pane, the white page.
    double edge_x = (bars.left * figure.width - box.x0) * dpi;
    double row2_y =
        (box.y1 - (bars.bottom + (2 - bars.y_bottom) / (bars.y_top - bars.y_bottom) * bars.height) *
                      figure.height) *
        dpi;
    auto row2 = static_cast<std::uint32_t>(row2_y);
    plot::testing::Rgba in_pane = png.at(static_cast<std::uint32_t>(edge_x + 3), row2);
    plot::testing::Rgba in_labels = png.at(static_cast<std::uint32_t>(edge_x - 3), row2);
    // Black at 90 % over white leaves 0.1 × 255 ≈ 25.5.
    EXPECT_NEAR(in_pane.r, 0.1 * 255, 1.5);
    EXPECT_EQ(in_labels.r, 255);
    EXPECT_EQ(in_labels.g, 255);
    EXPECT_EQ(in_labels.b, 255);
}

// Vector pages must match the page box in points, at 72 per inch.
TEST(ChartImage, PdfAndSvgAreVectorPagesOfThePageBox) {
    plot::testing::TempDir dir;
    ChartConfig config = image_plan();
    plot::PageBox box = plot::page_box(build_chart_figure(config, {}));
    double w_pt = (box.x1 - box.x0) * 72;
    double h_pt = (box.y1 - box.y0) * 72;

    render_chart(config, dir.file("chart.pdf"));
    std::string pdf = plot::testing::read_all(dir.file("chart.pdf"));
    // The file must begin with the PDF header.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    auto media = pdf.find("/MediaBox [");
    ASSERT_NE(media, std::string::npos);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Reads the four MediaBox numbers. Only their differences are compared, so the origin does not
    // matter.
    ASSERT_EQ(std::sscanf(pdf.c_str() + media, "/MediaBox [ %lf %lf %lf %lf", &x0, &y0, &x1, &y1),
              4);
    EXPECT_NEAR(x1 - x0, w_pt, 0.01);
    EXPECT_NEAR(y1 - y0, h_pt, 0.01);

    render_chart(config, dir.file("chart.svg"));
    std::string svg = plot::testing::read_all(dir.file("chart.svg"));
    auto root = svg.find("<svg");
    ASSERT_NE(root, std::string::npos);
    double sw = 0, sh = 0;
    // width and height are searched only from the <svg> tag onward.
    auto width_at = svg.find("width=\"", root);
    auto height_at = svg.find("height=\"", root);
    // The size is expected in pt units.
    ASSERT_EQ(std::sscanf(svg.c_str() + width_at, "width=\"%lfpt\"", &sw), 1);
    ASSERT_EQ(std::sscanf(svg.c_str() + height_at, "height=\"%lfpt\"", &sh), 1);
    EXPECT_NEAR(sw, w_pt, 0.01);
    EXPECT_NEAR(sh, h_pt, 0.01);
    // Labels are text drawn as glyphs, bars as paths: both are in the vector file.
    EXPECT_NE(svg.find("<path"), std::string::npos);
}

// Each stage says what failed: reading the plan, rendering it or writing the file; the
// command turns that into its status.
TEST(ErrorKinds, EachStageSaysWhatFailed) {
    using quorvane::testing::kind_of;
    plot::testing::TempDir dir;
    // An unreadable date fails while the plan is being read.
    EXPECT_EQ(kind_of([] { plan(R"({"tasks": [{"name": "A", "start": "soon"}]})"); }),
              ErrorKind::reading);
    // A missing plan file is also a reading failure.
    EXPECT_EQ(kind_of([&] { load_chart(dir.file("absent.json")); }), ErrorKind::reading);
    // A plan with no tasks reads fine but fails to render.
    EXPECT_EQ(kind_of([&] { render_chart(plan("{}"), dir.file("empty.png")); }),
              ErrorKind::rendering);
    ChartConfig one = plan(ten_tasks("T"));
    // A path into a missing folder fails at writing, for vector and raster output alike.
    EXPECT_EQ(kind_of([&] { render_chart(one, dir.file("no/such/folder.svg")); }),
              ErrorKind::writing);
    EXPECT_EQ(kind_of([&] { render_chart(one, dir.file("no/such/folder.png")); }),
              ErrorKind::writing);
    // kind_of gives no kind when nothing is thrown.
    EXPECT_EQ(kind_of([&] { render_chart(one, dir.file("chart.png")); }), std::nullopt);
}

// Hostile plans: dates at the ends of the calendar, sizes that cannot draw, more ticks than
// any chart can show, pages too large to save.

TEST(CalendarEnds, ChartsDrawFromTheFirstToTheLastDay) {
    struct Case {
        const char* tasks;
        double first;  // the bar pane's range
        double last;
    };
    const Case cases[] = {
        // padding of 40 years would reach year -10: it stops at 0001-01-01
        {R"([{"name": "A", "start": "0030-01-01", "end": "2024-01-01"}])", day(1, 1, 1),
         day(2064, 1, 1)},
        // 0001-01-01 is a Monday: snapping to weeks stays on it
        {R"([{"name": "A", "start": "0001-01-01", "end": "0001-03-01"}])", day(1, 1, 1),
         day(1, 3, 5)},
        // snapping forward from the last day has no next period: it stops at 9999-12-31
        {R"([{"name": "A", "start": "9999-10-01", "end": "9999-12-31"}])", day(9999, 9, 1),
         day(9999, 12, 31)},
        {R"([{"name": "M", "milestone": true, "date": "9999-12-31"}])", day(9999, 12, 29),
         day(9999, 12, 31)},
        {R"([{"name": "A", "start": "0001-01-01", "end": "9999-12-31"}])", day(1, 1, 1),
         day(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        ChartConfig config = plan(std::string(R"({"tasks": )") + c.tasks + "}");
        // Any error is reported along with its plan rather than ending the loop, so every case is
        // checked.
        try {
            plot::Figure figure = build_chart_figure(config, {});
            const plot::Pane& bars = figure.panes.at(1);
            // Days are whole numbers, so exact equality holds.
            EXPECT_EQ(bars.x_left, c.first) << c.tasks;
            EXPECT_EQ(bars.x_right, c.last) << c.tasks;
        } catch (const Error& e) {
            ADD_FAILURE() << c.tasks << ": " << e.what();
        }
    }
}

TEST(StyleRanges, SizesThatCannotDrawFailNamingKeyAndRange) {
    struct Case {
        const char* style;
        const char* message;
    };
    // 'above 0' excludes zero, while 'at least 0' allows it. The value is shown as the JSON gave
    // it: integers bare, reals with a decimal point or an exponent.
    const Case cases[] = {
        {R"({"font_size": 0})", "style font_size must be above 0 and at most 1000, not 0"},
        {R"({"font_size": -3.5})", "style font_size must be above 0 and at most 1000, not -3.5"},
        {R"({"font_size": 1e5})", "style font_size must be above 0 and at most 1000, not 100000.0"},
        {R"({"row_height": 0})", "style row_height must be above 0 and at most 1000, not 0"},
        {R"({"width": 1e308})", "style width must be above 0 and at most 10000, not 1e+308"},
        {R"({"width": 0.0})", "style width must be above 0 and at most 10000, not 0.0"},
        {R"({"bar_height": 1e308})",
         "style bar_height must be at least 0 and at most 10, not 1e+308"},
        {R"({"bar_height": -1})", "style bar_height must be at least 0 and at most 10, not -1"},
        {R"({"milestone_size": 1e9})",
         "style milestone_size must be at least 0 and at most 1000, not 1000000000.0"},
        {R"({"major_grid_width": -1})",
         "style major_grid_width must be at least 0 and at most 1000, not -1"},
    };
    for (const Case& c : cases) {
        // A bar and a milestone are both present, so both the bar and the milestone sizes are
        // read.
        ChartConfig config =
            plan(std::string(R"({"style": )") + c.style +
                 R"(, "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-02-01"},
                                       {"name": "M", "milestone": true, "date": "2024-01-15"}]})");
        try {
            build_chart_figure(config, {});
            ADD_FAILURE() << c.style << " drew";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The ends of the ranges draw.
    ChartConfig ok = plan(R"({"style": {"font_size": 1000, "bar_height": 0, "row_height": 1000},
                              "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-02-01"}]})");
    EXPECT_NO_THROW(build_chart_figure(ok, {}));
}

TEST(TickLimit, MoreTicksThanAnyChartShowsFailBeforeTheyAreListed) {
    // Daily major and minor ticks across 8000 years, both counted toward the limit.
    ChartConfig config = plan(R"({"style": {"major_tick": "day", "minor_tick": "day"},
        "tasks": [{"name": "A", "start": "1000-01-01", "end": "9000-01-01"}]})");
    // The error comes from the count alone, before any tick list is built.
    try {
        build_chart_figure(config, {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "the time axis would need 6077634 ticks and grid lines (at most 100000 per "
                     "chart); choose a longer major_tick or minor_tick");
    }
    // Daily ticks over 130 years stay within the limit; the count is exact.
    Date start = testing::date(1900, 1, 1);
    Date end = testing::date(2030, 1, 1);
    for (TickUnit unit :
         {TickUnit::year, TickUnit::quarter, TickUnit::month, TickUnit::week, TickUnit::day}) {
        // For every unit, the count used by the limit equals the number of ticks the axis would
        // list.
        EXPECT_EQ(static_cast<std::size_t>(tick_count(start, end, unit)),
                  ticks_of(start, end, unit).size());
    }
    // 1900 to 2030 is 47,482 days. Major plus minor daily ticks come to about 94,964, which stays
    // under the limit.
    EXPECT_LE(2 * tick_count(start, end, TickUnit::day), MAX_CHART_TICKS);
}

TEST(PageSize, APageTooLargeFailsFromTheRowCountBeforeLabelsAreMeasured) {
    // 200 rows of 1000 inches: past what Cairo can address in any format; 50 rows: past the
    // PNG writer's pixels at 150 dpi, while a PDF of them is fine.
    auto rows_of = [](int n) {
        std::string tasks;
        for (int i = 0; i < n; ++i) {
            tasks += std::string(i ? "," : "") + R"({"name": "T", "start": "2024-01-01",
                                                     "end": "2024-01-05"})";
        }
        // Each row is 1000 in tall, so the page grows by 1000 in per row.
        return plan(R"({"style": {"row_height": 1000}, "tasks": [)" + tasks + "]}");
    };
    std::string dir = ::testing::TempDir();
    struct Case {
        int rows;
        std::string path;
        std::string message;
    };
    // 2100 = 14 in × 150 dpi, and 7500120 = (50 × 1000 + 0.55 + 0.25) in × 150 dpi. The PDF case
    // fails on 200000.8 in, shown rounded to 200001.
    const Case cases[] = {
        {200, dir + "/huge.pdf",
         "a page of 14 x 200001 inches is too large to draw (at most 100000 inches per side)"},
        {50, dir + "/huge.png",
         "image of at least 2100 x 7500120 pixels is too large for PNG (at most 1000000 pixels per "
         "side "
         "and 2147483648 pixels in all)"},
    };
    for (const Case& c : cases) {
        ChartConfig config = rows_of(c.rows);
        // The Gantt chart and the compare chart (the plan against itself) alike.
        for (bool compare : {false, true}) {
            int measured_pages = 0;
            // The page-size check is passed in and counts its calls. It must run exactly once, on
            // the first page size, and throw there.
            auto check = [&](double w, double h) {
                ++measured_pages;
                // The path's extension picks which format's limits apply, and 150 dpi sets the
                // pixel count.
                plot::check_page_size(w, h, c.path, 150);
            };
            try {
                if (compare)
                    build_compare_chart_figure(config, config, {}, check);
                else
                    build_chart_figure(config, {}, check);
                ADD_FAILURE() << c.path;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), c.message) << compare;
            }
            EXPECT_EQ(measured_pages, 1) << compare;
        }
        // The full render paths fail too, and leave no file at the path.
        EXPECT_THROW(render_chart(config, c.path), Error);
        EXPECT_THROW(render_compare_chart(config, config, c.path), Error);
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

// A null arrow colour is rejected while the plan is read, and the message names the value.
TEST(ArrowColour, NullFailsWithAClearMessage) {
    try {
        plan(R"({"tasks": [{"name": "A", "id": "a"}], "arrows": [{"from": "a", "to": "a",
                 "color": null}]})");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "arrow color must be a colour text, not null");
    }
}

}  // namespace
}  // namespace quorvane::render
