// What the rows put on the panes: bands, labels, bars, milestones, the date line, arrows.
#include "render/row_drawing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "render/chart.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::artists_of;
using quorvane::testing::build;
using quorvane::testing::Built;
using quorvane::testing::date;
using quorvane::testing::day;
using quorvane::testing::plan;

// Builds a config of n identical four-day tasks named T0, T1 and so on. The comma goes before each
// task but the first, so the array stays valid JSON.
std::string tasks_json(int n) {
    std::string tasks;
    for (int i = 0; i < n; ++i) {
        tasks += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
                 R"(", "start": "2024-03-04", "end": "2024-03-08"})";
    }
    return R"({"tasks": [)" + tasks + "]}";
}

// Row i is centred on y = i, so shading every odd row gives n/2 bands by integer division: none
// for one task, five for ten. Band k covers row 2k + 1, from half a row above its centre to half a
// row below.
TEST(RowBands, OnlyOddRowsOfTheBarPane) {
    for (int n : {1, 3, 10}) {
        SCOPED_TRACE(n);
        Built b = build(tasks_json(n));
        std::vector<plot::Band> bands = artists_of<plot::Band>(b.bars());
        ASSERT_EQ(bands.size(), static_cast<std::size_t>(n / 2));
        for (std::size_t k = 0; k < bands.size(); ++k) {
            double i = 2.0 * static_cast<double>(k) + 1;
            EXPECT_DOUBLE_EQ(bands[k].y0, i - 0.5);
            EXPECT_DOUBLE_EQ(bands[k].y1, i + 0.5);
            EXPECT_EQ(bands[k].color, "#F5F5F5");
            EXPECT_DOUBLE_EQ(bands[k].z, 0.0);
            EXPECT_DOUBLE_EQ(bands[k].alpha, 1.0);
        }
        EXPECT_TRUE(artists_of<plot::Band>(b.labels()).empty());
    }
}

// A single-level number gets a trailing point ("1.") and a dotted one does not; either way two
// spaces precede the name. number_tasks false or null leaves the name alone.
TEST(RowLabels, TextNumbering) {
    Task task{.name = "Design"};
    Style style;
    struct Case {
        std::string number;
        Json number_tasks;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"1", true, "1.  Design"},        {"12", true, "12.  Design"}, {"1.2", true, "1.2  Design"},
        {"2.2.1", true, "2.2.1  Design"}, {"1", false, "Design"},      {"1.2", nullptr, "Design"},
        {"3", "false", "3.  Design"},  // a non-empty text is true
    };
    for (const Case& c : cases) {
        style.number_tasks = c.number_tasks;
        EXPECT_EQ(numbered_label(c.number, task.name, render::ResolvedStyle(style)), c.label);
    }
}

TEST(RowLabels, PlacedIndentedWeightedAndClipped) {
    const std::string tree = R"([
        {"name": "Design", "start": "2024-03-04", "end": "2024-03-08", "children": [
            {"name": "Sketch", "start": "2024-03-04", "end": "2024-03-05", "children": [
                {"name": "Paper", "bold": true, "start": "2024-03-04", "end": "2024-03-05"}]}]},
        {"name": "Build", "start": "2024-03-08", "end": "2024-03-20"}])";
    struct Case {
        std::string style;
        std::vector<std::string> texts;
        std::vector<bool> bold;
    };
    // With the default style the top-level rows are bold and the nested Sketch is not. With
    // bold_tasks false, only Paper, which sets bold itself, stays bold.
    const std::vector<Case> cases = {
        {"{}",
         {"1.  Design", "1.1  Sketch", "1.1.1  Paper", "2.  Build"},
         {true, false, true, true}},
        {R"({"number_tasks": false, "bold_tasks": false, "font_size": 9})",
         {"Design", "Sketch", "Paper", "Build"},
         {false, false, true, false}},
    };
    // Tree depth of each row in drawing order; Paper sits two indent steps in.
    const std::vector<int> depths = {0, 1, 2, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Built b = build(R"({"style": )" + c.style + R"(, "tasks": )" + tree + "}");
        const ResolvedStyle style(b.config.style);
        // Recomputes the label layout from the same rows. The expected x of each label, left
        // margin plus depth times the indent step, then comes from the same numbers the chart
        // used.
        ChartLabelLayout layout =
            compute_label_layout(chart_label_lines(testing::rows_for(b.config, 0)), style, 14);
        std::vector<plot::Text> texts = artists_of<plot::Text>(b.labels());
        ASSERT_EQ(texts.size(), 4u);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const plot::Text& t = texts[i];
            EXPECT_EQ(t.text, c.texts[i]);
            EXPECT_EQ(t.bold, c.bold[i]);
            // Each label sits on its row's centre in data coordinates, one row per task in tree
            // order.
            EXPECT_DOUBLE_EQ(t.y, static_cast<double>(i));
            EXPECT_NEAR(t.x, layout.left_margin_frac + depths[i] * layout.indent_step, 1e-12);
            EXPECT_EQ(t.coords, plot::Coords::data);
            EXPECT_EQ(t.ha, plot::HAlign::left);
            EXPECT_EQ(t.va, plot::VAlign::center);
            EXPECT_EQ(t.color, "#111111");
            EXPECT_DOUBLE_EQ(t.size, b.config.style.font_size.get<double>());
            EXPECT_EQ(t.clip, plot::Clip::pane);
        }
        // Depth 2 begins two indent steps right of the top level.
        EXPECT_NEAR(texts[2].x - texts[0].x, 2 * layout.indent_step, 1e-12);
        EXPECT_TRUE(artists_of<plot::Text>(b.bars()).empty());
    }
}

TEST(Bars, SpanTheDaysAsRoundedTranslucentBoxes) {
    struct Case {
        std::string what;
        std::string task;
        double x;
        double w;
    };
    // A bar starts at its start date's midnight and is as wide as end minus start in days. Equal
    // dates widen to one day. An end before the start is not swapped and yields a negative width.
    const std::vector<Case> cases = {
        {"four days", R"("start": "2024-03-04", "end": "2024-03-08")", day(2024, 3, 4), 4},
        {"start equals end: one day", R"("start": "2024-03-04", "end": "2024-03-04")",
         day(2024, 3, 4), 1},
        {"end before start: the days between", R"("start": "2024-03-08", "end": "2024-03-04")",
         day(2024, 3, 8), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "Before" task pushes the checked bar to row 1. Its lower edge is therefore the row
        // centre minus half of bar_height: 1 - 0.3.
        Built b = build(R"({"style": {"bar_height": 0.6}, "tasks": [
            {"name": "Before", "start": "2024-03-01", "end": "2024-03-02"},
            {"name": "Bar", "color": "#336699", )" +
                        c.task + "}]}");
        std::vector<plot::RoundedBox> boxes = artists_of<plot::RoundedBox>(b.bars());
        ASSERT_EQ(boxes.size(), 2u);
        const plot::RoundedBox& bar = boxes[1];
        EXPECT_DOUBLE_EQ(bar.x, c.x);
        EXPECT_DOUBLE_EQ(bar.w, c.w);
        EXPECT_DOUBLE_EQ(bar.y, 1 - 0.3);
        EXPECT_DOUBLE_EQ(bar.h, 0.6);
        EXPECT_DOUBLE_EQ(bar.pad, 0.02);
        EXPECT_DOUBLE_EQ(bar.radius, 0.02);
        EXPECT_EQ(bar.face, "#336699");
        EXPECT_EQ(bar.edge, "none");
        EXPECT_DOUBLE_EQ(bar.alpha, 0.9);
        EXPECT_DOUBLE_EQ(bar.z, 3.0);
        EXPECT_TRUE(bar.clip);
    }
    // The four-day bar reaches 0.02 day beyond the midnights that start 4 and 8 March.
    Built four =
        build(R"({"tasks": [{"name": "Bar", "start": "2024-03-04", "end": "2024-03-08"}]})");
    const plot::RoundedBox bar = artists_of<plot::RoundedBox>(four.bars()).at(0);
    EXPECT_DOUBLE_EQ(bar.x - bar.pad, day(2024, 3, 4) - 0.02);
    EXPECT_DOUBLE_EQ(bar.x + bar.w + bar.pad, day(2024, 3, 8) + 0.02);
    // Without a colour of its own the bar takes this face.
    EXPECT_EQ(bar.face, "#4472C4");
}

// summary_bars "bracket": a parent is a thin bar along its row's top with a tick down at each
// end; other bars stay boxes. Any other word fails the chart.
TEST(Bars, ParentsAsBrackets) {
    const std::string tasks = R"("tasks": [{"name": "P", "children": [
        {"name": "A", "start": "2024-03-04", "end": "2024-03-08"},
        {"name": "B", "start": "2024-03-06", "end": "2024-03-12"}]}]})";
    Built b = build(R"({"style": {"summary_bars": "Bracket", "bar_height": 0.5}, )" + tasks);
    // The parent's bracket runs from the earliest child start to the latest child end (4 to 12
    // March). Its top sits at row 0 minus half of bar_height 0.5, i.e. -0.25. "Bracket" is
    // accepted despite its capital.
    auto rects = artists_of<plot::Rect>(b.bars());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].x, day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(rects[0].w, day(2024, 3, 12) - day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(rects[0].y, -0.25);
    EXPECT_DOUBLE_EQ(rects[0].h, 0.5 * BRACKET_SHARE);
    auto ticks = artists_of<plot::Segment>(b.bars());
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(ticks[0].x0, day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(ticks[1].x0, day(2024, 3, 12));
    // Each end tick spans the full bar height, 0.5.
    EXPECT_DOUBLE_EQ(ticks[1].y1 - ticks[1].y0, 0.5);
    EXPECT_EQ(artists_of<plot::RoundedBox>(b.bars()).size(), 2u);  // the children
    // With "bar" the parent becomes a third rounded box beside its two children.
    EXPECT_EQ(
        artists_of<plot::RoundedBox>(build(R"({"style": {"summary_bars": "bar"}, )" + tasks).bars())
            .size(),
        3u);
    EXPECT_THROW(build(R"({"style": {"summary_bars": "brace"}, )" + tasks), Error);
}

TEST(Bars, ParentsSpanDescendantsAndUndatedTasksDrawOnlyLabels) {
    // At render depth 1 the parent's bar still covers its hidden grandchild.
    Built b = build(R"({"tasks": [
        {"name": "Parent", "children": [{"name": "Child", "start": "2024-03-04", "children": [
            {"name": "Grandchild", "start": "2024-03-05", "end": "2024-03-20"}]}]},
        {"name": "Undated"},
        {"name": "Start only", "start": "2024-03-06"}]})",
                    {.render_depth = 1});
    // At render depth 1 only the three top-level rows are drawn. The parent's box runs from the
    // child's start to the hidden grandchild's end, and a task with only a start gets neither box
    // nor marker.
    std::vector<plot::RoundedBox> boxes = artists_of<plot::RoundedBox>(b.bars());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0].x, day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(boxes[0].w, day(2024, 3, 20) - day(2024, 3, 4));
    EXPECT_TRUE(artists_of<plot::Marker>(b.bars()).empty());
    EXPECT_EQ(artists_of<plot::Text>(b.labels()).size(), 3u);
}

TEST(Milestones, MarkerAtTheMidnightOfItsDate) {
    Built b = build(R"({"style": {"milestone_size": 11}, "tasks": [
        {"name": "Day bar", "start": "2024-03-04", "end": "2024-03-04"},
        {"name": "Default", "milestone": true, "date": "2024-03-04"},
        {"name": "Own look", "milestone": true, "date": "2024-03-06", "color": "#123456",
         "marker": "o", "marker_size": 0},
        {"name": "End only", "milestone": true, "end": "2024-03-09"},
        {"name": "Undated", "milestone": true}]})");
    // A milestone uses its date, or failing that its end. The undated one draws a label but no
    // marker, hence three markers for five labels.
    std::vector<plot::Marker> markers = artists_of<plot::Marker>(b.bars());
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(artists_of<plot::Text>(b.labels()).size(), 5u);

    // On the left end of a one-day bar of the same date, not in its middle.
    const plot::RoundedBox day_bar = artists_of<plot::RoundedBox>(b.bars()).at(0);
    EXPECT_DOUBLE_EQ(markers[0].x, day_bar.x);
    EXPECT_DOUBLE_EQ(markers[0].x, day(2024, 3, 4));
    // The marker sits on its row's centre; "Default" is row 1.
    EXPECT_DOUBLE_EQ(markers[0].y, 1.0);
    EXPECT_EQ(markers[0].code, "D");
    EXPECT_DOUBLE_EQ(markers[0].size, 11.0);
    // A top-level milestone takes a palette colour for its row, but not for its marker.
    EXPECT_EQ(markers[0].face, "#FFD700");
    EXPECT_EQ(markers[0].edge, "none");
    EXPECT_DOUBLE_EQ(markers[0].z, 5.0);
    EXPECT_DOUBLE_EQ(markers[0].alpha, 1.0);

    EXPECT_DOUBLE_EQ(markers[1].x, day(2024, 3, 6));
    EXPECT_EQ(markers[1].face, "#123456");
    EXPECT_EQ(markers[1].code, "o");
    EXPECT_DOUBLE_EQ(markers[1].size, 0.0);  // not replaced by the style's size

    EXPECT_DOUBLE_EQ(markers[2].x, day(2024, 3, 9));
    // "End only" is row 3, drawn at its end date.
    EXPECT_DOUBLE_EQ(markers[2].y, 3.0);
}

TEST(DateLine, DashedTranslucentAndNeverWidensTheRange) {
    const std::string json =
        R"({"tasks": [{"name": "A", "start": "2024-03-04", "end": "2024-03-20"}]})";
    Built without = build(json);
    Built inside = build(json, {.date_line = date(2024, 3, 10)});
    std::vector<plot::VLine> lines;
    for (const plot::VLine& l : artists_of<plot::VLine>(inside.bars())) {
        if (l.style == plot::LineStyle::dashed)
            lines.push_back(l);
    }
    // The date line is the only dashed vertical line, which separates it from the grid lines.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].x, day(2024, 3, 10));
    EXPECT_EQ(lines[0].color, "#C00000");
    EXPECT_DOUBLE_EQ(lines[0].width, 2.0);
    EXPECT_DOUBLE_EQ(lines[0].alpha, 0.95);
    EXPECT_DOUBLE_EQ(lines[0].z, 5.5);
    EXPECT_TRUE(lines[0].clip);
    EXPECT_EQ(artists_of<plot::VLine>(inside.bars()).size(),
              artists_of<plot::VLine>(without.bars()).size() + 1);

    // A line dated before every task leaves the x range as it was, so the line lies left of the
    // pane's left edge.
    Built before = build(json, {.date_line = date(2023, 6, 1), .date_line_color = "#00FF00"});
    EXPECT_DOUBLE_EQ(before.bars().x_left, without.bars().x_left);
    EXPECT_DOUBLE_EQ(before.bars().x_right, without.bars().x_right);
    bool found = false;
    for (const plot::VLine& l : artists_of<plot::VLine>(before.bars())) {
        if (l.color == "#00FF00") {
            found = true;
            EXPECT_LT(l.x, before.bars().x_left);
        }
    }
    EXPECT_TRUE(found);
}

TEST(Stacking, ZOrdersOfTheBarPane) {
    // Three rows give one band (row 1). Every artist on the bar pane must fall into one of the
    // classes below, or the test fails.
    Built b = build(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2024-03-04", "end": "2024-03-08"},
        {"id": "b", "name": "B", "start": "2024-03-10", "end": "2024-03-18"},
        {"name": "M", "milestone": true, "date": "2024-03-20"}],
        "arrows": [{"from": "a", "to": "b"}]})",
                    {.date_line = date(2024, 3, 9)});
    // Reads z from whichever alternative the artist holds.
    auto z_of = [](const plot::Artist& a) {
        return std::visit([](const auto& x) { return x.z; }, a);
    };
    std::vector<double> band, grid, date_line, bar, milestone, arrow;
    for (const plot::Artist& a : b.bars().artists) {
        if (std::holds_alternative<plot::Band>(a)) {
            band.push_back(z_of(a));
        } else if (const auto* l = std::get_if<plot::VLine>(&a)) {
            (l->style == plot::LineStyle::dashed ? date_line : grid).push_back(l->z);
        } else if (std::holds_alternative<plot::RoundedBox>(a)) {
            bar.push_back(z_of(a));
        } else if (std::holds_alternative<plot::Marker>(a)) {
            milestone.push_back(z_of(a));
        } else if (std::holds_alternative<plot::Curve>(a)) {
            arrow.push_back(z_of(a));
        } else {
            ADD_FAILURE() << "unexpected artist on the bar pane";
        }
    }
    EXPECT_EQ(band, std::vector<double>{0.0});
    EXPECT_EQ(grid, std::vector<double>(grid.size(), 1.0));
    EXPECT_FALSE(grid.empty());
    EXPECT_EQ(date_line, std::vector<double>{5.5});  // over bars and milestones
    EXPECT_EQ(bar, (std::vector<double>{3.0, 3.0}));
    EXPECT_EQ(milestone, std::vector<double>{5.0});
    EXPECT_EQ(arrow, std::vector<double>{6.0});
    // Tick marks and frame lines above the grid, below the bars.
    EXPECT_GT(b.bars().axis_z, 1.0);
    EXPECT_LT(b.bars().axis_z, 3.0);
}

TEST(Arrows, SCurveFromTheEndOfOneTaskToTheStartOfAnother) {
    Built b = build(R"({"tasks": [
        {"id": "design", "name": "Design", "start": "2024-03-04", "end": "2024-03-08"},
        {"id": 7, "name": "Review", "start": "2024-03-05", "end": "2024-03-06"},
        {"id": "build", "name": "Build", "start": "2024-03-12", "end": "2024-03-20"}],
        "arrows": [{"from": "design", "to": "build", "color": "#AA0000"},
                   {"from": 7.0, "to": "design"}]})");
    std::vector<plot::Curve> curves = artists_of<plot::Curve>(b.bars());
    ASSERT_EQ(curves.size(), 2u);
    const plot::Curve& c = curves[0];
    // An arrow leaves the source at its end date on its row and enters the target at its start
    // date on its row. Both control points sit at the midpoint x, the first level with the source
    // and the second level with the target, which gives the S shape between rows 0 and 2.
    double x0 = day(2024, 3, 8);
    double x1 = day(2024, 3, 12);
    EXPECT_DOUBLE_EQ(c.x0, x0);
    EXPECT_DOUBLE_EQ(c.y0, 0.0);
    EXPECT_DOUBLE_EQ(c.cx0, (x0 + x1) / 2);
    EXPECT_DOUBLE_EQ(c.cy0, 0.0);
    EXPECT_DOUBLE_EQ(c.cx1, (x0 + x1) / 2);
    EXPECT_DOUBLE_EQ(c.cy1, 2.0);
    EXPECT_DOUBLE_EQ(c.x1, x1);
    EXPECT_DOUBLE_EQ(c.y1, 2.0);
    EXPECT_EQ(c.color, "#AA0000");
    EXPECT_DOUBLE_EQ(c.width, 1.4);
    EXPECT_EQ(c.style, plot::LineStyle::solid);
    EXPECT_DOUBLE_EQ(c.z, 6.0);
    EXPECT_TRUE(c.clip);

    // Number ids match by value; the default colour; backwards in time and upwards.
    const plot::Curve& back = curves[1];
    EXPECT_EQ(back.color, "#888888");
    // Review ends on 6 March in row 1, and Design starts on 4 March in row 0.
    EXPECT_DOUBLE_EQ(back.x0, day(2024, 3, 6));
    EXPECT_DOUBLE_EQ(back.y0, 1.0);
    EXPECT_DOUBLE_EQ(back.x1, day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(back.y1, 0.0);
}

TEST(Arrows, SkippedWhenAnEndIsNotDrawnOrHasNoDate) {
    // An arrow is drawn only when both named tasks are drawn at the current render depth and
    // dated: the tail needs an effective end, while the head needs only a start. Naming a hidden
    // child draws nothing, even though its parent's bar covers it.
    const std::string tasks = R"("tasks": [
        {"id": "p", "name": "Parent", "children": [
            {"id": "c", "name": "Child", "start": "2024-03-04", "end": "2024-03-08"}]},
        {"id": "open", "name": "Open end", "start": "2024-03-05"},
        {"id": "undated", "name": "Undated"},
        {"id": "d", "name": "Done", "start": "2024-03-10", "end": "2024-03-12"}])";
    struct Case {
        std::string arrows;
        int render_depth;
        std::size_t drawn;
    };
    const std::vector<Case> cases = {
        {R"([{"from": "c", "to": "d"}])", 0, 1},
        {R"([{"from": "c", "to": "d"}])", 1, 0},       // the child is hidden
        {R"([{"from": "p", "to": "d"}])", 1, 1},       // the parent spans it
        {R"([{"from": "nobody", "to": "d"}])", 0, 0},  // no such id
        {R"([{"from": "d", "to": "ghost"}])", 0, 0},
        {R"([{"from": "open", "to": "d"}])", 0, 0},     // no effective end
        {R"([{"from": "d", "to": "undated"}])", 0, 0},  // no effective start
        {R"([{"from": "d", "to": "open"}])", 0, 1},     // a start is enough at the head
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrows + " at depth " + std::to_string(c.render_depth));
        Built b = build("{" + tasks + R"(, "arrows": )" + c.arrows + "}",
                        {.render_depth = c.render_depth});
        EXPECT_EQ(artists_of<plot::Curve>(b.bars()).size(), c.drawn);
    }
}

}  // namespace
}  // namespace quorvane::render
