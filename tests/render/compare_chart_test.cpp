// The compare chart as a scene: outline and fill heights, stacking, markers, removed and
// added rows, labels, title, date range, colours of both palettes; and one saved image.
#include "render/compare_chart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "plot/figure.hpp"
#include "plot/png_file.hpp"
#include "plot/test_files.hpp"

namespace quorvane::render {
namespace {

using quorvane::plot::testing::read_png;
using quorvane::plot::testing::TempDir;
using quorvane::testing::artists_of;
using quorvane::testing::day;
using quorvane::testing::plan;

// Reads both plans from JSON and builds the compare figure without saving anything.
plot::Figure build(const std::string& planned, const std::string& actual,
                   const ChartOptions& options = {}) {
    return build_compare_chart_figure(plan(planned), plan(actual), options);
}

// Layers are told apart by z: outlines, fills and the two kinds of marker each have their own z.
std::vector<plot::RoundedBox> boxes_at(const plot::Pane& pane, double z) {
    std::vector<plot::RoundedBox> found;
    for (const auto& box : artists_of<plot::RoundedBox>(pane)) {
        if (box.z == z)
            found.push_back(box);
    }
    return found;
}

// The same filter for markers: 4.8 holds planned markers and 5.2 actual ones.
std::vector<plot::Marker> markers_at(const plot::Pane& pane, double z) {
    std::vector<plot::Marker> found;
    for (const auto& marker : artists_of<plot::Marker>(pane)) {
        if (marker.z == z)
            found.push_back(marker);
    }
    return found;
}

// %s is swapped out by plain text replacement in with_bar_height, not by printf.
const char* const ONE_TASK = R"({"style": {"bar_height": %s},
    "tasks": [{"name": "Build", "start": "2024-03-04", "end": "2024-03-18"}]})";

std::string with_bar_height(const std::string& height) {
    std::string text = ONE_TASK;
    // Replaces the single '%s' with the given text, which goes in as raw JSON.
    text.replace(text.find("%s"), 2, height);
    return text;
}

// The cases fit outline = bar_height + 0.09 and fill = 0.64 × bar_height, each capped at 0.85 of a
// row. So 0.8 gives 0.89 → 0.85 and 0.512, and 1.5 hits the cap for both.
TEST(CompareBars, OutlineAroundFillCappedAtEightyFivePercentOfARow) {
    struct Case {
        const char* bar_height;
        double outline;
        double fill;
    };
    for (const Case& c :
         {Case{"0.5", 0.59, 0.32}, Case{"0.8", 0.85, 0.512}, Case{"1.5", 0.85, 0.85}}) {
        std::string json = with_bar_height(c.bar_height);
        plot::Figure figure = build(json, json);
        const plot::Pane& bars = figure.panes[1];
        // z 2.8 is the planned outline and 3.2 the actual fill, drawn over it.
        auto outlines = boxes_at(bars, 2.8);
        auto fills = boxes_at(bars, 3.2);
        ASSERT_EQ(outlines.size(), 1u) << c.bar_height;
        ASSERT_EQ(fills.size(), 1u) << c.bar_height;
        EXPECT_NEAR(outlines[0].h, c.outline, 1e-12) << c.bar_height;
        EXPECT_NEAR(fills[0].h, c.fill, 1e-12) << c.bar_height;
        // Both centred on the row, from the start day to the end day.
        EXPECT_NEAR(outlines[0].y + outlines[0].h / 2, 0, 1e-12);
        EXPECT_NEAR(fills[0].y + fills[0].h / 2, 0, 1e-12);
        for (const auto& box : {outlines[0], fills[0]}) {
            EXPECT_DOUBLE_EQ(box.x, day(2024, 3, 4));
            // 2024-03-04 to 2024-03-18 is 14 days.
            EXPECT_DOUBLE_EQ(box.w, 14);
            EXPECT_DOUBLE_EQ(box.pad, 0.02);
            EXPECT_DOUBLE_EQ(box.radius, 0.02);
        }
    }
    // Default bar height: the outline shows 0.135 rows above and below the fill.
    plot::Figure figure = build(with_bar_height("0.5"), with_bar_height("0.5"));
    // (0.59 − 0.32) / 2 = 0.135 between the lower edges of the outline and the fill.
    EXPECT_NEAR(boxes_at(figure.panes[1], 3.2)[0].y - boxes_at(figure.panes[1], 2.8)[0].y, 0.135,
                1e-12);
}

// Each side colours its own part from its own palette: the outline edge from the planned plan, the
// fill from the actual plan.
TEST(CompareBars, PlannedEdgeInPlannedColourActualFillInActualColour) {
    plot::Figure figure = build(
        R"({"style": {"colors": ["#112233"]}, "tasks": [{"name": "T", "start": "2024-01-01",
             "end": "2024-01-01"}]})",
        R"({"style": {"colors": ["#445566"]}, "tasks": [{"name": "T", "start": "2024-01-05",
             "end": "2024-01-20"}]})");
    const plot::Pane& bars = figure.panes[1];
    auto outline = boxes_at(bars, 2.8).at(0);
    auto fill = boxes_at(bars, 3.2).at(0);
    EXPECT_EQ(outline.face, "none");
    EXPECT_EQ(outline.edge, "#112233");
    EXPECT_DOUBLE_EQ(outline.edge_width, 2.0);
    EXPECT_DOUBLE_EQ(outline.alpha, 1.0);
    EXPECT_DOUBLE_EQ(outline.w, 1);  // start equals end: one day wide
    EXPECT_EQ(fill.face, "#445566");
    EXPECT_EQ(fill.edge, "none");
    // The fill is drawn at 0.9 alpha, while the outline is fully opaque.
    EXPECT_DOUBLE_EQ(fill.alpha, 0.9);
    EXPECT_DOUBLE_EQ(fill.x, day(2024, 1, 5));
    // 2024-01-05 to 2024-01-20 is 15 days.
    EXPECT_DOUBLE_EQ(fill.w, 15);
}

// Rows are merged from both plans. A task found only in the planned plan keeps its row as removed,
// and one found only in the actual plan is added after it.
TEST(CompareRowsDrawn, RemovedStruckThroughAddedInParentheses) {
    plot::Figure figure = build(
        R"({"tasks": [{"name": "Kept", "start": "2024-01-01", "end": "2024-01-10"},
                      {"name": "Dropped", "start": "2024-01-02", "end": "2024-01-05"}]})",
        R"({"tasks": [{"name": "Kept", "start": "2024-01-01", "end": "2024-01-10"},
                      {"name": "New", "start": "2024-01-03", "end": "2024-01-08"}]})");
    const plot::Pane& labels = figure.panes[0];
    const plot::Pane& bars = figure.panes[1];
    std::vector<std::string> texts;
    for (const auto& text : artists_of<plot::Text>(labels))
        texts.push_back(text.text);
    // The added task takes the same number as the removed one and is shown in parentheses.
    EXPECT_EQ(texts, (std::vector<std::string>{"1.  Kept", "2.  Dropped", "2.  (New)"}));

    // Row 1 (removed) has only an outline, row 2 (added) only a fill.
    auto rows_of = [&](double z) {
        std::vector<long> rows;
        for (const auto& box : boxes_at(bars, z))
            rows.push_back(std::lround(box.y + box.h / 2));
        return rows;
    };
    EXPECT_EQ(rows_of(2.8), (std::vector<long>{0, 1}));
    EXPECT_EQ(rows_of(3.2), (std::vector<long>{0, 2}));

    auto strikes = artists_of<plot::Segment>(labels);
    ASSERT_EQ(strikes.size(), 1u);
    const auto label = artists_of<plot::Text>(labels)[1];
    // The strike runs at the removed row's centre, from the label's x to its end, and stops at
    // 0.99 of the label pane at most.
    EXPECT_DOUBLE_EQ(strikes[0].y0, 1.0);
    EXPECT_DOUBLE_EQ(strikes[0].x0, label.x);
    EXPECT_GT(strikes[0].x1, strikes[0].x0);
    EXPECT_LE(strikes[0].x1, 0.99);
    EXPECT_GT(strikes[0].z, label.z);  // above the label text
}

// Tasks may have no dates. The strike under the 300-letter removed label is clamped at 0.99 of the
// pane.
TEST(CompareRowsDrawn, StrikeLineOfALongLabelStopsInsideThePane) {
    std::string name(300, 'W');
    plot::Figure figure = build(R"({"tasks": [{"name": "Short"}, {"name": ")" + name + R"("}]})",
                                R"({"tasks": [{"name": "Short"}]})");
    auto strikes = artists_of<plot::Segment>(figure.panes[0]);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_DOUBLE_EQ(strikes[0].x1, 0.99);
}

// Planned markers are hollow and 1.22 times the base size, while actual ones are filled at the
// base size. Here 10 × 1.22 = 12.2, and the actual side's own size of 30 is not used.
TEST(CompareMilestones, HollowLargerPlannedMarkerAndFilledActualOne) {
    plot::Figure figure = build(
        R"({"style": {"milestone_color": "#AA0000", "milestone_size": 10},
            "tasks": [{"name": "Go", "milestone": true, "date": "2024-02-01"},
                      {"name": "Star", "milestone": true, "date": "2024-02-03", "marker": "*",
                       "color": "#00AA00", "marker_size": 20}]})",
        R"({"style": {"milestone_color": "#0000AA", "milestone_size": 30},
            "tasks": [{"name": "Go", "milestone": true, "date": "2024-03-01"},
                      {"name": "Star", "milestone": true, "date": "2024-02-03", "marker": "*",
                       "color": "#00AA00", "marker_size": 20}]})");
    const plot::Pane& bars = figure.panes[1];
    auto planned = markers_at(bars, 4.8);
    // 4.8 holds planned markers and 5.2 actual ones.
    auto actual = markers_at(bars, 5.2);
    ASSERT_EQ(planned.size(), 2u);
    ASSERT_EQ(actual.size(), 2u);
    // The planned style decides colour, code and size where the task does not.
    EXPECT_DOUBLE_EQ(planned[0].x, day(2024, 2, 1));
    EXPECT_DOUBLE_EQ(planned[0].size, 12.2);
    EXPECT_EQ(planned[0].code, "D");
    EXPECT_EQ(planned[0].face, "none");
    EXPECT_EQ(planned[0].edge, "#AA0000");
    EXPECT_DOUBLE_EQ(planned[0].edge_width, 1.8);
    EXPECT_DOUBLE_EQ(actual[0].x, day(2024, 3, 1));
    EXPECT_DOUBLE_EQ(actual[0].size, 10);
    EXPECT_EQ(actual[0].face, "#AA0000");
    EXPECT_EQ(actual[0].edge, "none");
    // A task's own marker, colour and size override the style: 20 × 1.22 = 24.4 on the planned
    // side, 20 on the actual side.
    EXPECT_DOUBLE_EQ(planned[1].size, 20 * 1.22);
    EXPECT_EQ(planned[1].code, "*");
    EXPECT_EQ(planned[1].edge, "#00AA00");
    EXPECT_DOUBLE_EQ(actual[1].size, 20);
    EXPECT_EQ(actual[1].face, "#00AA00");
    // Milestones draw no boxes on either side.
    EXPECT_TRUE(artists_of<plot::RoundedBox>(bars).empty());
}

// A task can be a milestone on one side and a bar on the other. Each side is drawn as its own kind
// on the shared row.
TEST(CompareMilestones, EachSideDrawnAfterItsOwnKind) {
    plot::Figure figure =
        build(R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-02-01"},
                            {"name": "B", "start": "2024-02-01", "end": "2024-02-09"}]})",
              R"({"tasks": [{"name": "M", "start": "2024-02-01", "end": "2024-02-15"},
                            {"name": "B", "milestone": true, "date": "2024-02-20"}]})");
    const plot::Pane& bars = figure.panes[1];
    ASSERT_EQ(markers_at(bars, 4.8).size(), 1u);
    // Row 0 (M) gets a planned marker and an actual fill. Row 1 (B) gets a planned outline and an
    // actual marker.
    EXPECT_DOUBLE_EQ(markers_at(bars, 4.8)[0].y, 0);
    ASSERT_EQ(boxes_at(bars, 3.2).size(), 1u);
    EXPECT_NEAR(boxes_at(bars, 3.2)[0].y + boxes_at(bars, 3.2)[0].h / 2, 0, 1e-12);
    ASSERT_EQ(boxes_at(bars, 2.8).size(), 1u);
    EXPECT_NEAR(boxes_at(bars, 2.8)[0].y + boxes_at(bars, 2.8)[0].h / 2, 1, 1e-12);
    ASSERT_EQ(markers_at(bars, 5.2).size(), 1u);
    EXPECT_DOUBLE_EQ(markers_at(bars, 5.2)[0].y, 1);
}

// From bottom to top: row bands at 0, outlines at 2.8, fills at 3.2, planned markers at 4.8,
// actual markers at 5.2 and the date line at 5.5.
TEST(CompareStacking, BandsGridOutlinesFillsMarkersDateLine) {
    ChartOptions options;
    options.date_line = testing::date(2024, 2, 5);
    plot::Figure figure =
        build(R"({"tasks": [{"name": "A", "start": "2024-02-01", "end": "2024-02-09"},
                            {"name": "M", "milestone": true, "date": "2024-02-10"}]})",
              R"({"tasks": [{"name": "A", "start": "2024-02-01", "end": "2024-02-12"},
                            {"name": "M", "milestone": true, "date": "2024-02-11"}]})",
              options);
    const plot::Pane& bars = figure.panes[1];
    EXPECT_EQ(artists_of<plot::Band>(bars).at(0).z, 0);
    std::vector<double> lines;
    for (const auto& line : artists_of<plot::VLine>(bars)) {
        // The date line is told apart from other vertical lines by its colour.
        if (line.color == "#C00000")
            lines.push_back(line.z);
    }
    EXPECT_EQ(lines, (std::vector<double>{5.5}));  // over bars and markers
    std::vector<double> zs;
    for (const auto& box : artists_of<plot::RoundedBox>(bars))
        zs.push_back(box.z);
    for (const auto& marker : artists_of<plot::Marker>(bars))
        zs.push_back(marker.z);
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, (std::vector<double>{2.8, 3.2, 4.8, 5.2}));
}

// Label numbering and the title follow the planned style. The title joins both titles as 'Plan vs
// Actual'.
TEST(CompareLabels, PlannedStyleNumbersAndTitle) {
    plot::Figure figure = build(R"({"title": "Plan", "style": {"number_tasks": false},
                                    "tasks": ["A"]})",
                                R"({"title": "Actual", "style": {"number_tasks": true},
                                    "tasks": ["A", "B"]})");
    std::vector<std::string> labels;
    for (const auto& text : artists_of<plot::Text>(figure.panes[0]))
        labels.push_back(text.text);
    // Numbers are off, as in the planned style, even though the actual style turns them on.
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "(B)"}));
    ASSERT_EQ(figure.texts.size(), 1u);
    EXPECT_EQ(figure.texts[0].text, "Plan vs Actual");

    plot::Figure blank =
        build(R"({"title": "  ", "tasks": ["A"]})", R"({"title": " ", "tasks": ["A", "B"]})");
    // Blank titles on both sides draw no title and leave out its space, so the page is shorter.
    EXPECT_TRUE(blank.texts.empty());
    EXPECT_LT(blank.height, figure.height);
}

// The range spans both plans, explicit start and end dates bound it, and with no dates at all it
// runs 30 days from today.
TEST(CompareDateRange, BothSidesAndBothDescriptions) {
    auto range_of = [](const std::string& planned, const std::string& actual) {
        ChartConfig p = plan(planned);
        ChartConfig a = plan(actual);
        // Rows are built the way the compare chart merges them, at depth 0.
        DateRange range = _compute_compare_date_range(testing::compare_rows_for(p, a, 0), p, a);
        return std::make_pair(support::iso_date(range.first), support::iso_date(range.last));
    };
    using Range = std::pair<std::string, std::string>;
    // The range covers the task spans of both sides: the earliest start is 2024-02-01 and the
    // latest end 2024-03-10.
    EXPECT_EQ(range_of(R"({"tasks": [{"name": "A", "start": "2024-03-01", "end": "2024-03-10"}]})",
                       R"({"tasks": [{"name": "B", "start": "2024-02-01", "end": "2024-02-05"}]})"),
              (Range{"2024-02-01", "2024-03-10"}));
    // Both plans give a start, and the earlier one, 2023-12-01, is used. The actual plan's
    // explicit end bounds the range.
    EXPECT_EQ(range_of(R"({"start": "2024-01-01", "tasks": [{"name": "A", "start": "2024-03-01",
                           "end": "2024-03-10"}]})",
                       R"({"start": "2023-12-01", "end": "2024-06-30", "tasks": ["A"]})"),
              (Range{"2023-12-01", "2024-06-30"}));
    // The planned plan's end of 2024-04-30 cuts the range, even though the actual task runs to
    // 2024-05-10.
    EXPECT_EQ(range_of(R"({"end": "2024-04-30", "tasks": [{"name": "A", "start": "2024-03-01",
                           "end": "2024-03-10"}]})",
                       R"({"tasks": [{"name": "A", "start": "2024-03-01", "end": "2024-05-10"}]})"),
              (Range{"2024-03-01", "2024-04-30"}));
    // A single milestone day gives a one-day range, with last = first + 1.
    EXPECT_EQ(range_of(R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-03-01"}]})",
                       R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-03-01"}]})"),
              (Range{"2024-03-01", "2024-03-02"}));
    // With no dates on either side, the range runs from today to 30 days later.
    Date today = support::today();
    EXPECT_EQ(range_of(R"({"tasks": ["A"]})", R"({"tasks": ["B"]})"),
              (Range{support::iso_date(today), support::iso_date(support::add_days(today, 30))}));
}

// Both failures come before any file is opened, so the directory stays empty.
TEST(CompareChartErrors, FailBeforeAnyFile) {
    TempDir dir;
    ChartConfig empty = plan(R"({"tasks": []})");
    ChartConfig one = plan(R"({"tasks": ["A"]})");
    struct Case {
        const ChartConfig& planned;
        const ChartConfig& actual;
        int depth;
        const char* message;
    };
    for (const Case& c : {Case{empty, empty, 0, "No tasks to render."},
                          Case{one, one, -1, "render_depth must be >= 0"}}) {
        try {
            render_compare_chart(c.planned, c.actual, dir.file("out.png"),
                                 {.render_depth = c.depth});
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_EQ(dir.count(), 0u);
}

TEST(CompareChartImage, SavesAPngOfThePage) {
    TempDir dir;
    std::string path = dir.file("compare.png");
    ChartConfig p =
        plan(R"({"tasks": [{"name": "A", "start": "2024-02-01", "end": "2024-02-09"}]})");
    ChartConfig a = plan(R"({"tasks": [{"name": "A", "start": "2024-02-03", "end": "2024-02-19"},
                                       {"name": "B", "start": "2024-02-03", "end": "2024-02-05"}]})");
    render_compare_chart(p, a, path, {.dpi = 72});
    auto png = read_png(path);
    // At least 14 in across at 72 dpi is over 1000 px, so more than 900 px shows the full width
    // was drawn.
    EXPECT_GT(png.width, 900u);
    EXPECT_GT(png.height, 20u);
}

}  // namespace
}  // namespace quorvane::render
