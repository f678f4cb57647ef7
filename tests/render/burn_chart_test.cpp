// The burn chart as a scene: page size, pane edges, stacked bars and their edges, ticks and
// tick labels, grid lines, titles and the legend; and one saved image.
#include "render/burn_chart.hpp"
#include "render/burn_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plot/figure.hpp"
#include "plot/png_file.hpp"
#include "plot/test_files.hpp"
#include "quorvane/quorvane.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::plot::testing::read_all;
using quorvane::plot::testing::read_png;
using quorvane::plot::testing::TempDir;
using quorvane::testing::artists_of;
using quorvane::testing::expect_error;
using quorvane::testing::plan;

// `count` top-level tasks, task i costing `cost` (a JSON value) over January 2024.
std::string tasks_plan(int count, const std::string& cost = "3000", const std::string& top = "") {
    // Builds plan JSON; with count 2 it gives tasks T1 and T2, both with the same cost. top is
    // pasted in verbatim before "tasks", so it must end with a comma and a space.
    std::string tasks;
    for (int i = 0; i < count; ++i) {
        tasks += std::string(i > 0 ? ", " : "") + R"({"name": "T)" + std::to_string(i + 1) +
                 R"(", "cost": )" + cost + R"(, "start": "2024-01-01", "end": "2024-02-01"})";
    }
    return "{" + top + R"("tasks": [)" + tasks + "]}";
}

// Parses the plan, builds the burn matrix for the given field, period, grouping and factor, and
// draws it as a figure.
plot::Figure chart(const std::string& plan_json, const Json& period = "month",
                   const Json& group = 0, const Json& factor = 1,
                   const std::string& field = "cost") {
    return build_burn_chart_figure(
        _build_burn_matrix(plan(plan_json), field, period, group, factor));
}

// The running total: a line through each period's total at the bar's centre, on an axis of
// its own at the right, and a legend entry beyond that axis.
TEST(BurnChart, CumulativeLineOnItsOwnAxis) {
    // A's 10 falls in January and B's 30 in March, with February empty; everything is grouped as
    // one total series.
    BurnMatrix matrix = _build_burn_matrix(
        plan(R"({"tasks": [{"name": "A", "cost": 10, "start": "2024-01-01", "end": "2024-01-11"},
                           {"name": "B", "cost": 30, "start": "2024-03-01", "end": "2024-03-11"}]})"),
        "cost", "month", "total");
    plot::Figure plain = build_burn_chart_figure(matrix);
    // The extra true argument asks for the running-total line; the same matrix is also drawn
    // without it for comparison.
    plot::Figure figure = build_burn_chart_figure(matrix, {}, true);
    ASSERT_EQ(plain.panes.size(), 1u);
    // The line lives on a second pane laid exactly over the first, sharing its position and its x
    // range.
    ASSERT_EQ(figure.panes.size(), 2u);
    const plot::Pane& bars = figure.panes[0];
    const plot::Pane& line = figure.panes[1];
    EXPECT_EQ(line.left, bars.left);
    EXPECT_EQ(line.width, bars.width);
    EXPECT_EQ(line.x_left, bars.x_left);
    EXPECT_EQ(line.x_right, bars.x_right);
    std::vector<std::pair<double, double>> points;
    for (const plot::Marker& m : artists_of<plot::Marker>(line))
        points.emplace_back(m.x, m.y);
    // Running totals per month are 10, 10 (nothing added in February) and 10 + 30 = 40, at bucket
    // centres 0, 1 and 2.
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{0, 10}, {1, 10}, {2, 40}}));
    // Two segments join the three points.
    EXPECT_EQ(artists_of<plot::Segment>(line).size(), 2u);
    EXPECT_EQ(line.y_axis.tick_side, plot::Side::right);
    EXPECT_EQ(line.y_axis.title, "Cumulative cost");
    EXPECT_GE(line.y_top, 40);
    // The bars keep their own scale: the tallest month, not the total.
    EXPECT_EQ(bars.y_top, plain.panes[0].y_top);
    ASSERT_TRUE(bars.legend);
    EXPECT_EQ(bars.legend->entries.back().label, CUMULATIVE_LABEL);
    // The legend moves out past the right-hand value axis, beyond the x of 1.01 seen in
    // StackedSeriesLegendAndPane.
    EXPECT_GT(bars.legend->x, 1.05);
}

TEST(BurnChart, FigureSize) {
    struct Case {
        std::string what;
        std::string plan_json;
        Json period;
        double width;
        double height;
    };
    // Twelve monthly buckets at 0.65 each would give 4.5 + 7.8 = 12.3 inches, yet the width is 14.
    // Thirty daily buckets give 4.5 + 19.5 = 24. Nine series raise the height to 3.6 + 8 × 0.2 =
    // 5.2.
    const std::vector<Case> cases = {
        {"12 monthly buckets, default width",
         R"({"tasks": [{"name": "a", "cost": 1, "start": "2024-01-01", "end": "2025-01-01"}]})",
         "month", 14, 4.8},
        {"30 daily buckets",
         R"({"tasks": [{"name": "a", "cost": 1, "start": "2024-01-01", "end": "2024-01-31"}]})",
         "day", 4.5 + 30 * 0.65, 4.8},
        {"a wider style", tasks_plan(1, "1", R"("style": {"width": 30}, )"), "day", 30, 4.8},
        {"9 series", tasks_plan(9), "month", 14, 3.6 + 8 * 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure f = chart(c.plan_json, c.period);
        EXPECT_DOUBLE_EQ(f.width, c.width);
        EXPECT_DOUBLE_EQ(f.height, c.height);
        ASSERT_EQ(f.panes.size(), 1u);
    }
    EXPECT_DOUBLE_EQ(chart(cases[1].plan_json, "day").width, 24.0);
    EXPECT_DOUBLE_EQ(chart(tasks_plan(9)).height, 5.2);
}

// Series 1 (cost 3000 in January) and series 2 (cost 1000 over January and February).
const char* const TWO_SERIES = R"({"style": {"background": "#FAFAFA", "grid_color": "#ABCDEF"},
  "tasks": [
  {"name": "Build", "cost": "$3,000", "start": "2024-01-01", "end": "2024-02-01"},
  {"name": "Fit", "color": "#00AA00", "cost": "$1,000", "start": "2024-01-01", "end": "2024-03-01",
   "children": [{"name": "Paint", "cost": "$10", "start": "2024-02-01"}]}]})";

TEST(BurnChart, StackedSeriesLegendAndPane) {
    plot::Figure f = chart(TWO_SERIES);
    const plot::Pane& pane = f.panes[0];
    // With a legend, the pane ends at 0.8 of the figure's width; without one it reaches 0.96, as
    // OneSeriesHasNoLegend checks.
    EXPECT_DOUBLE_EQ(pane.left, 0.1);
    EXPECT_DOUBLE_EQ(pane.left + pane.width, 0.8);
    EXPECT_DOUBLE_EQ(pane.bottom, 0.22);
    EXPECT_DOUBLE_EQ(pane.bottom + pane.height, 0.88);
    EXPECT_TRUE(pane.axis_on);
    EXPECT_EQ(pane.background, "#FAFAFA");
    EXPECT_EQ(f.background, "#FAFAFA");

    auto bars = artists_of<plot::Bar>(pane);
    ASSERT_EQ(bars.size(), 4u);  // two series over two months, the first series first
    // January: 3000 at the bottom, then 1000 × 31 / 60; February: 0, then 1000 × 29 / 60 + 10.
    const double jan_fit = 1000.0 * 31 / 60;
    const double feb_fit = 1000.0 * 29 / 60 + 10;
    const double x[] = {0, 1, 0, 1};
    const double bottom[] = {0, 0, 3000, 0};
    const double height[] = {3000, 0, jan_fit, feb_fit};
    // Build names no colour and gets #4472C4. Fit's own #00AA00 is used, and its child Paint adds
    // to Fit's series instead of making a third.
    const std::string face[] = {"#4472C4", "#4472C4", "#00AA00", "#00AA00"};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_DOUBLE_EQ(bars[i].x, x[i]);
        EXPECT_DOUBLE_EQ(bars[i].width, 0.72);
        EXPECT_EQ(bars[i].align, plot::BarAlign::center);
        // Near rather than exact, because the fractions of 1000 are not exact doubles.
        EXPECT_NEAR(bars[i].bottom, bottom[i], 1e-9);
        EXPECT_NEAR(bars[i].height, height[i], 1e-9);
        EXPECT_EQ(bars[i].face, face[i]);
        EXPECT_EQ(bars[i].edge, "white");
        EXPECT_DOUBLE_EQ(bars[i].edge_width, 0.7);
    }

    ASSERT_TRUE(pane.legend.has_value());
    const plot::Legend& legend = *pane.legend;
    // 1.01 in pane coordinates puts the legend just past the pane's right edge, level with its
    // top.
    EXPECT_DOUBLE_EQ(legend.x, 1.01);
    EXPECT_DOUBLE_EQ(legend.y, 1.0);
    EXPECT_EQ(legend.coords, plot::Coords::pane);
    EXPECT_DOUBLE_EQ(legend.size, 11);
    ASSERT_EQ(legend.entries.size(), 2u);
    // Each entry is the outline number, two spaces, then the name.
    EXPECT_EQ(legend.entries[0].label, "1.  Build");
    EXPECT_EQ(legend.entries[0].face, "#4472C4");
    EXPECT_EQ(legend.entries[1].label, "2.  Fit");
    EXPECT_EQ(legend.entries[1].face, "#00AA00");
    EXPECT_EQ(legend.entries[1].edge, "white");

    // Bucket ticks with their labels turned 35° and ending at the tick.
    EXPECT_EQ(pane.x_axis.major, (std::vector<double>{0, 1}));
    EXPECT_EQ(pane.x_axis.labels, (std::vector<std::string>{"2024-01", "2024-02"}));
    EXPECT_DOUBLE_EQ(pane.x_axis.label_rotation, 35);
    EXPECT_EQ(pane.x_axis.label_ha, plot::HAlign::right);
    EXPECT_DOUBLE_EQ(pane.x_axis.label_size, 11);
    // Bars 0.72 wide centred on 0 and 1 span -0.36..1.36, and the x limits reach past both edges.
    EXPECT_LT(pane.x_left, -0.36);
    EXPECT_GT(pane.x_right, 1.36);

    // Value ticks in the amounts' own format, each with a grid line beneath the bars.
    EXPECT_DOUBLE_EQ(pane.y_bottom, 0);
    EXPECT_GT(pane.y_top, 3000 + jan_fit);
    const auto& ticks = pane.y_axis.major;
    ASSERT_GE(ticks.size(), 3u);
    std::vector<std::string> tick_labels;
    for (double t : ticks)
        tick_labels.push_back(pane.y_axis.label_fn(t));
    // Steps of 500, written with the dollar sign and thousands separator of the plan's amounts.
    EXPECT_EQ(tick_labels[0], "$0");
    EXPECT_EQ(tick_labels[1], "$500");
    EXPECT_EQ(tick_labels[2], "$1,000");
    auto grid = artists_of<plot::HLine>(pane);
    ASSERT_EQ(grid.size(), ticks.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        EXPECT_DOUBLE_EQ(grid[i].y, ticks[i]);
        EXPECT_EQ(grid[i].color, "#ABCDEF");
        EXPECT_DOUBLE_EQ(grid[i].width, 1.0);
        EXPECT_DOUBLE_EQ(grid[i].alpha, 0.8);
        // Each grid line sits on a tick with a lower z than the bars, so it is drawn beneath them.
        EXPECT_LT(grid[i].z, bars[0].z);
    }

    // 'Cost' comes from the field and 'Month' from the period; the axis title is 12 pt and the
    // chart title is bold at 14.
    EXPECT_EQ(pane.y_axis.title, "Cost per Month");
    EXPECT_DOUBLE_EQ(pane.y_axis.title_size, 12);
    EXPECT_EQ(pane.title, "Cost Burn by Month");
    EXPECT_DOUBLE_EQ(pane.title_size, 14);
    EXPECT_TRUE(pane.title_bold);
}

TEST(BurnChart, OneSeriesHasNoLegend) {
    struct Case {
        std::string what;
        Json group;
        double edge_width;
    };
    // One top-level task with a child: grouped by depth 0 it is one series, not the total.
    const std::string one_top = R"({"tasks": [{"name": "Only", "cost": 10, "start": "2024-01-01",
        "children": [{"name": "Sub", "color": "#FF0000", "cost": 5, "start": "2024-02-01"}]}]})";
    // Grouped as total the bar edge is 0.8 wide, and by depth 0 it is 0.7. Either way there is one
    // series, so no legend and a pane that reaches 0.96.
    for (const Case& c : {Case{"total", "total", 0.8}, Case{"depth 0", 0, 0.7}}) {
        SCOPED_TRACE(c.what);
        plot::Figure f = chart(one_top, "month", c.group);
        const plot::Pane& pane = f.panes[0];
        EXPECT_FALSE(pane.legend.has_value());
        EXPECT_DOUBLE_EQ(pane.left + pane.width, 0.96);
        auto bars = artists_of<plot::Bar>(pane);
        ASSERT_EQ(bars.size(), 2u);
        for (const plot::Bar& bar : bars) {
            EXPECT_EQ(bar.face, "#4472C4");  // the first source's colour
            EXPECT_EQ(bar.edge, "white");
            EXPECT_DOUBLE_EQ(bar.edge_width, c.edge_width);
            EXPECT_DOUBLE_EQ(bar.bottom, 0);
        }
        // Only's 10 lands in January and Sub's 5 in February, each alone at the bottom; Sub's red
        // is not used.
        EXPECT_DOUBLE_EQ(bars[0].height, 10);
        EXPECT_DOUBLE_EQ(bars[1].height, 5);
    }
}

TEST(BurnChart, NegativeValuesDrawDownwardsAndLowerTheStack) {
    plot::Figure f = chart(R"({"tasks": [
        {"name": "spend", "cost": 100, "start": "2024-01-01"},
        {"name": "refund", "cost": -40, "start": "2024-01-02"},
        {"name": "more", "cost": 5, "start": "2024-01-03"}]})");
    auto bars = artists_of<plot::Bar>(f.panes[0]);
    ASSERT_EQ(bars.size(), 3u);
    // The refund starts at the stack top of 100 and reaches down to 60, where the next bar begins.
    EXPECT_DOUBLE_EQ(bars[1].bottom, 100);
    EXPECT_DOUBLE_EQ(bars[1].height, -40);
    EXPECT_DOUBLE_EQ(bars[2].bottom, 60);
    EXPECT_DOUBLE_EQ(bars[2].height, 5);
    EXPECT_DOUBLE_EQ(f.panes[0].y_bottom, 0);
    // The highest stack end is 100, and 5 % of the 0..100 span puts the top at 105; zero stays the
    // bottom.
    EXPECT_DOUBLE_EQ(f.panes[0].y_top, 105);
}

TEST(BurnChart, ValueRangeKeepsZeroAndAddsAMarginOnOpenSides) {
    struct Case {
        std::string what;
        std::string plan_json;
        double y_bottom;
        double y_top;
    };
    // -20 alone gives -21, 5 % of 20 below. -20 and 80 span 100, so 5 goes below and 5 above.
    // Zeros alone give 0..1.
    const std::vector<Case> cases = {
        // January's stack ends in B's empty bar at 100: still a margin above it.
        {"zero-height bar on the highest stack", R"({"tasks": [
            {"name": "A", "cost": 100, "start": "2024-01-01"},
            {"name": "B", "cost": 10, "start": "2024-02-01"}]})",
         0, 105},
        {"only negative amounts",
         R"({"tasks": [{"name": "A", "cost": -20, "start": "2024-01-01"}]})", -21, 0},
        {"both signs", R"({"tasks": [{"name": "A", "cost": -20, "start": "2024-01-01"},
                                     {"name": "B", "cost": 80, "start": "2024-02-01"}]})",
         -25, 85},
        {"only zeros", R"({"tasks": [{"name": "A", "cost": 0, "start": "2024-01-01"}]})", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure f = chart(c.plan_json);
        EXPECT_DOUBLE_EQ(f.panes[0].y_bottom, c.y_bottom);
        EXPECT_DOUBLE_EQ(f.panes[0].y_top, c.y_top);
    }
}

TEST(BurnChart, TitlesFromFieldPeriodAndDescription) {
    struct Case {
        std::string plan_json;
        std::string field;
        Json period;
        std::string axis_title;
        std::string chart_title;
    };
    const std::string labor =
        R"({"tasks": [{"name": "a", "labor_cost": 5, "start": "2024-01-01"}]})";
    // The period is accepted singular, plural or capitalised and always shown singular and
    // capitalised. labor_cost becomes 'Labor Cost', and a plan title, trimmed of spaces, replaces
    // the field name in the chart title.
    const std::vector<Case> cases = {
        {tasks_plan(1), "cost", "month", "Cost per Month", "Cost Burn by Month"},
        {tasks_plan(1, "1", R"("title": "  Apollo ", )"), "cost", "months", "Cost per Month",
         "Apollo Burn by Month"},
        {labor, "labor_cost", "Quarter", "Labor Cost per Quarter", "Labor Cost Burn by Quarter"},
        {tasks_plan(1), "cost", "weeks", "Cost per Week", "Cost Burn by Week"},
        {tasks_plan(1), "cost", "day", "Cost per Day", "Cost Burn by Day"},
        {tasks_plan(1), "cost", "year", "Cost per Year", "Cost Burn by Year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart_title);
        plot::Figure f = chart(c.plan_json, c.period, 0, 1, c.field);
        EXPECT_EQ(f.panes[0].y_axis.title, c.axis_title);
        EXPECT_EQ(f.panes[0].title, c.chart_title);
    }
}

TEST(BurnChart, SmallFontsKeepLabelsReadable) {
    // At font_size 6, tick labels, the legend and the chart title are raised to 8, while the
    // value-axis title keeps 6.
    plot::Figure f = chart(tasks_plan(2, "3000", R"("style": {"font_size": 6}, )"));
    const plot::Pane& pane = f.panes[0];
    EXPECT_DOUBLE_EQ(pane.x_axis.label_size, 8);
    ASSERT_TRUE(pane.legend.has_value());
    EXPECT_DOUBLE_EQ(pane.legend->size, 8);
    EXPECT_DOUBLE_EQ(pane.y_axis.title_size, 6);
    EXPECT_DOUBLE_EQ(pane.title_size, 8);
}

TEST(BurnChart, DisplayFactorScalesBarsAndTickLabels) {
    // 3000 a month shown in thousands: bars 3 high, ticks 0, 0.5, ... 3 written without
    // trailing zeros.
    plot::Figure f = chart(tasks_plan(1), "month", 0, "0.001");
    const plot::Pane& pane = f.panes[0];
    auto bars = artists_of<plot::Bar>(pane);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].height, 3);
    std::vector<std::string> tick_labels;
    for (double t : pane.y_axis.major)
        tick_labels.push_back(pane.y_axis.label_fn(t));
    EXPECT_EQ(tick_labels, (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "2.5", "3"}));
    // Values between ticks keep the decimals they need, such as 0.125, and get no padding zeros.
    EXPECT_EQ(pane.y_axis.label_fn(0.125), "0.125");
    EXPECT_EQ(pane.y_axis.label_fn(0.1), "0.1");
    EXPECT_EQ(pane.y_axis.label_fn(0.0001), "0");
}

// Value ticks are steps that the amounts' format writes apart, and a chart never fails on a
// tick of its own.
TEST(BurnChart, ValueTicksAreStepsTheFormatWritesApart) {
    struct Case {
        std::string plan_json;
        Json factor;
        std::vector<std::string> labels;
    };
    const std::string three_months =
        R"({"tasks": [{"name": "A", "cost": COST, "start": "2024-01-01", "end": "2024-04-01"}]})";
    // Puts the given JSON text in place of COST, so the amount may be a number or a string such as
    // "2.0", whose written form sets the decimals of the labels.
    auto with_cost = [&](const std::string& cost) {
        std::string text = three_months;
        return text.replace(text.find("COST"), 4, cost);
    };
    const Case cases[] = {
        // 2 over three months is about 0.67 a month, written without decimals: 0 and 1, not
        // 0, 0, 0, 0, 0, 0, 1, 1 (steps of 0.25).
        {with_cost("2"), 1, {"0", "1"}},
        // One decimal allows steps of 0.1.
        {with_cost(R"("2.0")"), 1, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
        // Nothing to show, and a factor whose decimals no tick can have all of: 0.2 has 28
        // significant digits at most, so it is written with as many decimals as they allow.
        {with_cost("0"), "1e-30", {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan_json);
        plot::Figure f = chart(c.plan_json, "month", 0, c.factor);
        const plot::Axis& axis = f.panes[0].y_axis;
        std::vector<std::string> labels;
        for (double t : axis.major)
            labels.push_back(axis.label_fn(t));
        EXPECT_EQ(labels, c.labels);
    }
}

// A daily chart over five centuries is wider than any page: it fails before a bar is made
// (the table likewise before a cell is written).
TEST(BurnChart, APageThatCannotBeSavedStopsBeforeTheBars) {
    // One unit of cost spread day by day over five hundred years, as a single total series.
    BurnMatrix matrix = _build_burn_matrix(
        plan(
            R"({"tasks": [{"name": "A", "cost": 1, "start": "2024-01-01", "end": "2524-01-01"}]})"),
        "cost", "day", "total", 1);
    std::vector<double> widths;
    // The page-check hook records each width it is handed, then checks it with the PNG limits at
    // 150 dpi, which throw for either page.
    auto check = [&](double w, double) {
        widths.push_back(w);
        plot::check_page_size(w, 4.8, "out.png", 150);
    };
    // The chart and the table each hand over their page size and fail there, before any bar or
    // cell exists; the table's page is the wider.
    expect_error([&] { build_burn_chart_figure(matrix, check); },
                 "a page of 118708 x 4.8 inches is too large to draw (at most 100000 inches per "
                 "side)");
    expect_error([&] { build_burn_table_figure(matrix, check); },
                 "a page of 200889 x 4.8 inches is too large to draw (at most 100000 inches per "
                 "side)");
    // One width per builder: the hook ran exactly once in each before the throw.
    EXPECT_EQ(widths.size(), 2u);
}

TEST(BurnChart, SeriesLabels) {
    struct Case {
        std::string number;
        std::string name;
        Json number_tasks;
        std::string label;
    };
    // number_tasks true or 1 puts the number and two spaces before the name, and false or an empty
    // string leaves the name alone. An empty number gives the name alone even when numbering is
    // on.
    const std::vector<Case> cases = {
        {"1", "Phase A", true, "1.  Phase A"}, {"1.2", "A2", true, "1.2  A2"},
        {"1.2.3", "Deep", 1, "1.2.3  Deep"},   {"1", "Phase A", false, "Phase A"},
        {"1", "Phase A", "", "Phase A"},       {"", "Total", true, "Total"},
    };
    for (const Case& c : cases) {
        Style style;
        style.number_tasks = c.number_tasks;
        BurnSeries series{.key = c.number, .number = c.number, .name = c.name};
        EXPECT_EQ(_burn_series_label(series, render::ResolvedStyle(style)), c.label);
    }
    // With numbering turned off in the plan's style, the legend shows bare task names.
    plot::Figure f = chart(tasks_plan(2, "1", R"("style": {"number_tasks": false}, )"));
    EXPECT_EQ(f.panes[0].legend->entries[0].label, "T1");
    EXPECT_EQ(f.panes[0].legend->entries[1].label, "T2");
}

TEST(RenderBurnChart, SavesAnImageOrNothing) {
    TempDir dir;
    ChartConfig config = plan(TWO_SERIES);
    std::string path = dir.file("burn.png");
    // At 40 dpi the 14 × 4.8 inch page is 560 × 192 pixels before cropping.
    render_burn_chart(config, path, {.dpi = 40});
    auto png = read_png(path);
    // 14 × 4.8 in at 40 dpi, cropped to the drawn content: the legend keeps it wide.
    EXPECT_GT(png.width, 400u);
    EXPECT_LE(png.width, 600u);
    EXPECT_GT(png.height, 120u);
    // The folder holds exactly one file: the PNG itself.
    EXPECT_EQ(dir.count(), 1u);

    // A matrix failure comes before any figure: nothing is written, an old file stays.
    expect_error([&] { render_burn_chart(config, path, {.period = "fortnight"}); },
                 "burn period must be one of day, week, month, quarter, or year");
    // A field with no numeric values fails the same way, and other.png is never created.
    expect_error([&] { render_burn_chart(config, dir.file("other.png"), {.field = "hours"}); },
                 "No numeric 'hours' values available for burn output");
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.png")));
    EXPECT_EQ(dir.count(), 1u);
    // The old file still begins with the PNG signature.
    EXPECT_EQ(read_all(path).substr(0, 4), "\x89PNG");
}

}  // namespace
}  // namespace quorvane::render
