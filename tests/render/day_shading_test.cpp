// Days off of the calendar as bands beneath the bars: where they go, when they are left out,
// and their titles in SVG.
#include "render/day_shading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plot/test_files.hpp"
#include "render/chart.hpp"
#include "render/compare_chart.hpp"
#include "render/z_order.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::day;
using quorvane::testing::plan;

// Monday to Friday with Easter 2025; a six-week plan from Monday 7 April to 16 May.
const std::string SIX_WEEKS = R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"],
    "holidays": [{"date": "2025-04-18", "name": "Good Friday"},
                 {"date": "2025-04-21", "name": "Easter Monday"}, "2025-05-07"]%s},
    "style": {"major_tick": "week"},
    "tasks": [{"name": "Build", "start": "2025-04-07", "duration": "20wd"},
              {"name": "Launch", "milestone": true, "date": "2025-05-16"}]})";

std::string six_weeks(const std::string& calendar_extra = "") {
    std::string text = SIX_WEEKS;
    return text.replace(text.find("%s"), 2, calendar_extra);
}

std::vector<plot::Rect> shade_bands(const plot::Figure& figure) {
    std::vector<plot::Rect> bands;
    for (const plot::Rect& r : quorvane::testing::artists_of<plot::Rect>(figure.panes[1])) {
        if (r.z == Z_SHADE)
            bands.push_back(r);
    }
    return bands;
}

TEST(DayShading, SixWeekChartShadesEveryRunOfDaysOff) {
    ChartConfig config = plan(six_weeks());
    plot::Figure figure = build_chart_figure(config, {});
    const plot::Pane& bars = figure.panes[1];
    std::vector<plot::Rect> bands = shade_bands(figure);
    ASSERT_FALSE(bands.empty());
    // Every band lies within the time range, covers the pane's height and shows a run of
    // whole days; none touches another (consecutive days off are one band).
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const plot::Rect& b = bands[i];
        EXPECT_GE(b.x, bars.x_left);
        EXPECT_LE(b.x + b.w, bars.x_right);
        EXPECT_EQ(b.y, bars.y_top);
        EXPECT_EQ(b.y + b.h, bars.y_bottom);
        EXPECT_EQ(b.w, std::round(b.w));
        EXPECT_EQ(b.face, SHADE_COLOR);
        EXPECT_EQ(b.alpha, SHADE_ALPHA);
        if (i > 0) {
            EXPECT_GT(b.x, bands[i - 1].x + bands[i - 1].w);
        }
    }
    struct Expected {
        double first;
        double days;
        const char* title;
    };
    const Expected expected[] = {
        {day(2025, 4, 12), 2, ""},                            // a plain weekend
        {day(2025, 4, 18), 4, "Good Friday, Easter Monday"},  // Friday to Monday, one band
        {day(2025, 5, 7), 1, ""},                             // a holiday without a name
        {day(2025, 5, 10), 2, ""},
    };
    for (const Expected& e : expected) {
        auto found = std::find_if(bands.begin(), bands.end(),
                                  [&](const plot::Rect& b) { return b.x == e.first; });
        ASSERT_NE(found, bands.end()) << e.title;
        EXPECT_EQ(found->w, e.days);
        EXPECT_EQ(found->title, e.title);
    }
    // Beneath the grid and the bars, above the row bands.
    EXPECT_GT(Z_SHADE, Z_ROW_BAND);
    EXPECT_LT(Z_SHADE, Z_GRID);
}

TEST(DayShading, LeftOutWhenDaysAreTooNarrowOrNotWanted) {
    // Two years at the default 150 dpi: about 2 px a day.
    ChartConfig two_years = plan(R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"]},
        "tasks": [{"name": "Programme", "start": "2025-01-06", "end": "2026-12-21"}]})");
    EXPECT_TRUE(shade_bands(build_chart_figure(two_years, {})).empty());
    // The same plan at 300 dpi has room for them.
    EXPECT_FALSE(shade_bands(build_chart_figure(two_years, {.dpi = 300})).empty());
    EXPECT_TRUE(
        shade_bands(build_chart_figure(plan(six_weeks(R"(, "shade": false)")), {})).empty());
    // A plan without a calendar draws what it drew before: no band at all.
    ChartConfig plain =
        plan(R"({"tasks": [{"name": "A", "start": "2025-04-07", "end": "2025-04-20"}]})");
    EXPECT_TRUE(shade_bands(build_chart_figure(plain, {})).empty());
    EXPECT_TRUE(
        quorvane::testing::artists_of<plot::Rect>(build_chart_figure(plain, {}).panes[1]).empty());
    EXPECT_TRUE(days_wide_enough(100, 1.0, 300));
    EXPECT_FALSE(days_wide_enough(101, 1.0, 300));
}

TEST(DayShading, CompareChartShadesThePlannedCalendar) {
    ChartConfig planned = plan(six_weeks());
    ChartConfig actual =
        plan(R"({"tasks": [{"name": "Build", "start": "2025-04-08", "end": "2025-05-10"}]})");
    std::vector<plot::Rect> bands = shade_bands(build_compare_chart_figure(planned, actual, {}));
    ASSERT_FALSE(bands.empty());
    EXPECT_TRUE(std::any_of(bands.begin(), bands.end(), [](const plot::Rect& b) {
        return b.title == "Good Friday, Easter Monday";
    }));
    // The actual plan's calendar serves when the planned one has none.
    EXPECT_FALSE(shade_bands(build_compare_chart_figure(actual, planned, {})).empty());
}

TEST(DayShading, SvgBandsCarryHolidayNames) {
    plot::testing::TempDir dir;
    render_chart(plan(six_weeks()), dir.file("c.svg"));
    std::string svg = plot::testing::read_all(dir.file("c.svg"));
    std::size_t title = svg.find("<title>Good Friday, Easter Monday</title></path>");
    ASSERT_NE(title, std::string::npos);
    EXPECT_NE(svg.rfind("fill-opacity:0.13;", title), std::string::npos);
    EXPECT_EQ(svg.find("<title>", title + 1), std::string::npos);  // weekends have none
}

// A chart that runs to the last day of the calendar, with a holiday on it, draws and saves:
// the axis ends with the calendar's last day, so the band before it is the last one.
TEST(DayShading, AChartToTheLastDayOfTheCalendar) {
    ChartConfig config = plan(R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"],
        "holidays": [{"date": "9999-12-30", "name": "Eve"}, {"date": "9999-12-31", "name": "Last"}]},
        "tasks": [{"name": "End", "start": "9999-12-20", "end": "9999-12-31"},
                  {"name": "Step", "start": "9999-12-28", "duration": "1wd"}]})");
    std::vector<plot::Rect> bands = shade_bands(build_chart_figure(config, {}));
    ASSERT_GE(bands.size(), 2u);
    const plot::Rect& weekend = bands[bands.size() - 2];
    EXPECT_EQ(weekend.x, day(9999, 12, 25));
    EXPECT_EQ(weekend.w, 2.0);
    EXPECT_EQ(bands.back().x, day(9999, 12, 30));
    EXPECT_EQ(bands.back().w, 1.0);
    EXPECT_EQ(bands.back().title, "Eve");
    plot::testing::TempDir dir;
    render_chart(config, dir.file("c.svg"));
    EXPECT_NE(plot::testing::read_all(dir.file("c.svg")).find("<title>Eve</title>"),
              std::string::npos);
}

}  // namespace
}  // namespace quorvane::render
