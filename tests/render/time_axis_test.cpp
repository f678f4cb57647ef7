// The time axis: tick keys, snapping, date ranges, tick labels, ticks and grid lines;
// automatic tick units and the thinning of colliding tick labels, on built figures.
#include "render/time_axis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "plot/layout.hpp"
#include "render/chart.hpp"
#include "render/compare_chart.hpp"
#include "render/text.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::artists_of;
using quorvane::testing::date;
using quorvane::testing::day;
using quorvane::testing::iso;
using quorvane::testing::plan;

// Keys are accepted with whitespace around them (tabs included), in any case, singular or plural.
// Empty or blank keys, keys with inner spaces and other words give no unit.
TEST(TickKeys, TrimmedLowerCasedSingularOrPlural) {
    struct Case {
        std::string key;
        std::optional<TickUnit> unit;
    };
    const std::vector<Case> cases = {
        {"year", TickUnit::year},
        {"Years", TickUnit::year},
        {"quarter", TickUnit::quarter},
        {" QUARTERS ", TickUnit::quarter},
        {"Month", TickUnit::month},
        {"\tMONTHS  ", TickUnit::month},
        {"week", TickUnit::week},
        {"weeks", TickUnit::week},
        {"DAY", TickUnit::day},
        {" days", TickUnit::day},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"fortnight", std::nullopt},
        {"mon th", std::nullopt},
        {"yearly", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.key + "'");
        EXPECT_EQ(tick_unit_of(c.key), c.unit);
    }
    // _tick_locator_fmt accepts the same keys wrapped in Json and trims and lower-cases them the
    // same way.
    EXPECT_EQ(_tick_locator_fmt(Json(" Month ")), TickUnit::month);
}

// period_start moves a date back to the start of its period. _snap_to_tick_end moves it forward to
// the next period start unless it already is one. Weeks start on Monday: Sunday 2024-03-10 goes
// back to 03-04 and forward to 03-11. A leap day snaps to the surrounding year starts.
TEST(Snapping, BackToPeriodStartAndForwardToNextUnlessOnOne) {
    struct Case {
        Date d;
        std::string key;
        Date start;
        Date end;
    };
    const std::vector<Case> cases = {
        {date(2024, 4, 1), "quarter", date(2024, 4, 1), date(2024, 4, 1)},
        {date(2024, 5, 17), "quarter", date(2024, 4, 1), date(2024, 7, 1)},
        {date(2024, 12, 15), "quarter", date(2024, 10, 1), date(2025, 1, 1)},
        {date(2024, 12, 15), "month", date(2024, 12, 1), date(2025, 1, 1)},
        {date(2024, 12, 15), "MONTHS ", date(2024, 12, 1), date(2025, 1, 1)},
        {date(2024, 3, 10), "week", date(2024, 3, 4), date(2024, 3, 11)},  // a Sunday
        {date(2024, 3, 4), "week", date(2024, 3, 4), date(2024, 3, 4)},    // a Monday
        {date(2024, 1, 1), "year", date(2024, 1, 1), date(2024, 1, 1)},
        {date(2024, 2, 29), "year", date(2024, 1, 1), date(2025, 1, 1)},
        {date(2024, 3, 5), "day", date(2024, 3, 5), date(2024, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(iso(c.d) + " " + c.key);
        // Every key here is valid, so value() always finds a unit.
        TickUnit unit = tick_unit_of(c.key).value();
        EXPECT_EQ(iso(period_start(c.d, unit)), iso(c.start));
        EXPECT_EQ(iso(_snap_to_tick_end(c.d, unit)), iso(c.end));
    }
}

// ticks_of starts at the period start on or before the range start and lists every period start up
// to the end, including the end itself when it is one. For the quarters, 2024-02-10 begins the
// list at 01-01, and 07-01 is kept.
TEST(Ticks, FromThePeriodStartBeforeTheRangeUpToItsEnd) {
    auto isos = [](const std::vector<Date>& dates) {
        std::vector<std::string> out;
        for (const Date& d : dates)
            out.push_back(iso(d));
        return out;
    };
    EXPECT_EQ(isos(ticks_of(date(2024, 2, 10), date(2024, 7, 1), TickUnit::quarter)),
              (std::vector<std::string>{"2024-01-01", "2024-04-01", "2024-07-01"}));
    // This month range ends on 03-30, so 04-01 falls past it and is left out.
    EXPECT_EQ(isos(ticks_of(date(2024, 1, 31), date(2024, 3, 30), TickUnit::month)),
              (std::vector<std::string>{"2024-01-01", "2024-02-01", "2024-03-01"}));
    EXPECT_EQ(isos(ticks_of(date(2024, 3, 6), date(2024, 3, 18), TickUnit::week)),
              (std::vector<std::string>{"2024-03-04", "2024-03-11", "2024-03-18"}));
    // With days, every day of the range is a tick, both ends included.
    EXPECT_EQ(isos(ticks_of(date(2024, 3, 6), date(2024, 3, 8), TickUnit::day)),
              (std::vector<std::string>{"2024-03-06", "2024-03-07", "2024-03-08"}));
    // The calendar ends in 9999: no tick after the last year.
    EXPECT_EQ(isos(ticks_of(date(9999, 6, 1), date(9999, 12, 31), TickUnit::year)),
              (std::vector<std::string>{"9999-01-01"}));
}

// Each unit has its own label form: the year alone; Q, the quarter number and the year; a
// three-letter month with a two-digit year after an apostrophe; and, for weeks and days, the month
// with a zero-padded day.
TEST(Ticks, LabelsByUnit) {
    struct Case {
        Date d;
        TickUnit unit;
        std::string label;
    };
    const std::vector<Case> cases = {
        {date(2025, 1, 1), TickUnit::year, "2025"},
        {date(2025, 4, 1), TickUnit::quarter, "Q2 2025"},
        {date(2025, 10, 1), TickUnit::quarter, "Q4 2025"},
        {date(2025, 4, 1), TickUnit::month, "Apr '25"},
        {date(2005, 12, 1), TickUnit::month, "Dec '05"},
        {date(2025, 3, 3), TickUnit::week, "Mar 03"},
        {date(2025, 3, 4), TickUnit::day, "Mar 04"},
        {date(2025, 9, 30), TickUnit::day, "Sep 30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tick_label(c.d, c.unit), c.label);
}

// The data range of a plan, then padded and snapped.
struct Ranges {
    DateRange data;
    DateRange snapped;
};
// Flattens the plan to render_depth and takes the date range from those rows and the plan. It then
// builds the time scale for a 12 in wide bar area, which gives the padded and snapped ends.
Ranges ranges_of(const std::string& json, int render_depth = 0) {
    ChartConfig config = plan(json);
    std::vector<Row> rows = testing::rows_for(config, render_depth);
    DateRange data = _compute_date_range(rows, config);
    TimeScale scale = time_scale(data, render::ResolvedStyle(config.style), 12.0);
    return {data, {scale.start, scale.end}};
}

// Builds a plan with task A, which has only a start date, and milestone B on date b. extra is
// spliced in before tasks, so it must end in a comma.
std::string two_tasks(const std::string& a, const std::string& b, const std::string& extra = "") {
    return R"({)" + extra + R"("tasks": [{"name": "A", "start": ")" + a +
           R"("}, {"name": "B", "milestone": true, "date": ")" + b + R"("}]})";
}

// Padding is 2 % of the data span in whole days, at least one: 70 days pad by 1, 152 by 3 and 453
// by 9. When the padded span exceeds 21 days, the ends snap to the unit chosen by the span. At 21
// days or fewer, or with daily minor ticks, the padded dates stay. A given minor_tick snaps even a
// short range to its unit.
TEST(DateRange, WorkedExamples) {
    struct Case {
        std::string what;
        std::string json;
        std::string first, last, range_start, range_end;
    };
    const std::vector<Case> cases = {
        {"weeks: 70 days, pad 1", two_tasks("2024-01-10", "2024-03-20"), "2024-01-10", "2024-03-20",
         "2024-01-08", "2024-03-25"},
        {"months: 152 days, pad 3", two_tasks("2024-05-01", "2024-09-30"), "2024-05-01",
         "2024-09-30", "2024-04-01", "2024-11-01"},
        {"quarters: 453 days, pad 9", two_tasks("2023-11-15", "2025-02-10"), "2023-11-15",
         "2025-02-10", "2023-10-01", "2025-04-01"},
        {"no snap: 12 padded days", two_tasks("2024-01-10", "2024-01-20"), "2024-01-10",
         "2024-01-20", "2024-01-09", "2024-01-21"},
        {"single milestone",
         R"({"tasks": [{"name": "M", "milestone": true, "date": "2024-06-05"}]})", "2024-06-05",
         "2024-06-06", "2024-06-04", "2024-06-07"},
        {"description start after every task",
         two_tasks("2024-01-10", "2024-03-20", R"("start": "2024-12-01",)"), "2024-12-01",
         "2024-12-02", "2024-11-30", "2024-12-03"},
        {"description start and end",
         two_tasks("2024-01-10", "2024-03-20", R"("start": "2024-02-01", "end": "2024-02-15",)"),
         "2024-02-01", "2024-02-15", "2024-01-31", "2024-02-16"},
        {"minor_tick day: no snapping",
         two_tasks("2024-01-10", "2024-03-20", R"("style": {"minor_tick": "day"},)"), "2024-01-10",
         "2024-03-20", "2024-01-09", "2024-03-21"},
        // Without snapping the padding shows: 2 % of the span in whole days.
        {"month example padded by 3 days",
         two_tasks("2024-05-01", "2024-09-30", R"("style": {"minor_tick": "days"},)"), "2024-05-01",
         "2024-09-30", "2024-04-28", "2024-10-03"},
        {"quarter example padded by 9 days",
         two_tasks("2023-11-15", "2025-02-10", R"("style": {"minor_tick": "days"},)"), "2023-11-15",
         "2025-02-10", "2023-11-06", "2025-02-19"},
        {"minor_tick snaps even a short range",
         two_tasks("2024-01-10", "2024-01-20", R"("style": {"minor_tick": " Months"},)"),
         "2024-01-10", "2024-01-20", "2024-01-01", "2024-02-01"},
        {"padded span of exactly 21 days is not snapped", two_tasks("2024-01-10", "2024-01-29"),
         "2024-01-10", "2024-01-29", "2024-01-09", "2024-01-30"},
        {"22 padded days snap to weeks", two_tasks("2024-01-10", "2024-01-30"), "2024-01-10",
         "2024-01-30", "2024-01-08", "2024-02-05"},
    };
    // A lone milestone's range ends the day after its date. A plan-level start replaces the first
    // date even when it is past every task, and without a plan-level end the last date becomes the
    // day after it. With both given, the tasks' dates play no part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ranges r = ranges_of(c.json);
        EXPECT_EQ(iso(r.data.first), c.first);
        EXPECT_EQ(iso(r.data.last), c.last);
        EXPECT_EQ(iso(r.snapped.first), c.range_start);
        EXPECT_EQ(iso(r.snapped.last), c.range_end);
    }
}

// With no dated task the range runs from today to 30 days later. Padded by a day on each side it
// spans 32 days and snaps to weeks, so both ends fall on Mondays whatever today is.
TEST(DateRange, NoDatedTaskMeansTodayAndThirtyDays) {
    Ranges r = ranges_of(R"({"tasks": [{"name": "Undated"}]})");
    Date today = support::today();
    EXPECT_EQ(iso(r.data.first), iso(today));
    EXPECT_EQ(iso(r.data.last), iso(support::add_days(today, 30)));
    // Padded 32 days, snapped to weeks.
    EXPECT_EQ(iso(r.snapped.first),
              iso(period_start(support::add_days(today, -1), TickUnit::week)));
    EXPECT_EQ(iso(r.snapped.last),
              iso(_snap_to_tick_end(support::add_days(today, 31), TickUnit::week)));
    EXPECT_EQ(support::weekday_monday0(r.snapped.first), 0);
    EXPECT_EQ(support::weekday_monday0(r.snapped.last), 0);
}

TEST(DateRange, HiddenDescendantsStillCount) {
    // Render depth 1 shows only the parent; its dates come from the grandchild.
    Ranges r = ranges_of(R"({"tasks": [{"name": "P", "children": [{"name": "C", "children": [
        {"name": "G", "start": "2024-01-10", "end": "2024-01-20"}]}]}]})",
                         1);
    EXPECT_EQ(iso(r.data.first), "2024-01-10");
    EXPECT_EQ(iso(r.data.last), "2024-01-20");
}

// The bar pane configured for a range, 12 in wide; n rows.
plot::Pane bar_pane(const Date& start, const Date& end, const Style& style, int n = 10) {
    plot::Pane pane;
    TimeScale scale{start, end,
                    choose_tick_units({start, end}, render::ResolvedStyle(style), 12.0)};
    _style_bar_axis(pane, scale, axis_ticks(scale, render::ResolvedStyle(style), 12.0), -0.5,
                    n - 0.5, render::ResolvedStyle(style));
    return pane;
}

// Collects the x positions of vertical lines in their order in the pane.
std::vector<double> xs_of(const std::vector<plot::VLine>& lines) {
    std::vector<double> xs;
    for (const plot::VLine& l : lines)
        xs.push_back(l.x);
    return xs;
}

// Default style: years are the major ticks, with solid grid lines of width 2, and quarters the
// minor ones, with dotted lines of width 1.5, all #E0E0E0 at z 1. The range is the snapped quarter
// example, 2023-10-01 to 2025-04-01.
TEST(BarAxis, QuarterExampleGridLinesTicksAndLabels) {
    Style style;
    plot::Pane pane = bar_pane(date(2023, 10, 1), date(2025, 4, 1), style);
    EXPECT_TRUE(pane.axis_on);
    EXPECT_EQ(pane.background, "#FFFFFF");
    EXPECT_DOUBLE_EQ(pane.x_left, day(2023, 10, 1));
    EXPECT_DOUBLE_EQ(pane.x_right, day(2025, 4, 1));
    EXPECT_DOUBLE_EQ(pane.y_top, -0.5);
    EXPECT_DOUBLE_EQ(pane.y_bottom, 9.5);

    std::vector<plot::VLine> solid;
    std::vector<plot::VLine> dotted;
    for (const plot::VLine& line : artists_of<plot::VLine>(pane)) {
        EXPECT_EQ(line.color, "#E0E0E0");
        EXPECT_DOUBLE_EQ(line.z, 1.0);
        (line.style == plot::LineStyle::solid ? solid : dotted).push_back(line);
        if (line.style == plot::LineStyle::solid) {
            EXPECT_DOUBLE_EQ(line.width, 2.0);
        } else {
            EXPECT_EQ(line.style, plot::LineStyle::dotted);
            EXPECT_DOUBLE_EQ(line.width, 1.5);
        }
    }
    // Inside the range, solid lines stand at the two 1 Januaries; the year tick before the
    // range start is clipped away by the pane.
    std::vector<double> inside;
    for (double x : xs_of(solid)) {
        if (x >= pane.x_left && x <= pane.x_right)
            inside.push_back(x);
    }
    EXPECT_EQ(inside, (std::vector<double>{day(2024, 1, 1), day(2025, 1, 1)}));
    // Dotted lines stand at every quarter start, including those on a year start where a solid
    // line also stands.
    EXPECT_EQ(
        xs_of(dotted),
        (std::vector<double>{day(2023, 10, 1), day(2024, 1, 1), day(2024, 4, 1), day(2024, 7, 1),
                             day(2024, 10, 1), day(2025, 1, 1), day(2025, 4, 1)}));
    // Major grid lines are drawn before the minor ones.
    const auto& artists = pane.artists;
    // Every artist in this pane is a vertical line, which std::get relies on here.
    auto first_dotted = std::find_if(artists.begin(), artists.end(), [](const plot::Artist& a) {
        return std::get<plot::VLine>(a).style == plot::LineStyle::dotted;
    });
    // After the first dotted line nothing solid follows.
    EXPECT_TRUE(std::all_of(first_dotted, artists.end(), [](const plot::Artist& a) {
        return std::get<plot::VLine>(a).style == plot::LineStyle::dotted;
    }));

    // What the page shows: labels 2024 and 2025 above the pane, minor marks at the
    // quarter starts other than the two 1 Januaries.
    plot::Figure figure{.width = 14, .height = 4.15};
    figure.add_pane(pane);
    // pane_frame places the pane on a 14 by 4.15 in page; axis_prims lays out the tick marks and
    // labels in page space.
    plot::Frame frame = plot::pane_frame(figure, pane);
    std::vector<std::string> labels;
    std::vector<double> minor_marks;
    for (const plot::Prim& prim : plot::axis_prims(pane, frame)) {
        if (const auto* t = std::get_if<plot::TextPrim>(&prim)) {
            labels.push_back(t->text.lines.at(0).text);
            // Each label's box lies past the frame's y1 edge, outside the pane.
            EXPECT_GT(t->text.box.y0, frame.y1);
        } else if (const auto* l = std::get_if<plot::LinePrim>(&prim)) {
            // Minor marks are the vertical lines of width 0.6. Their page x is turned back into a
            // day number through the frame's x scale, and each mark is 4 long.
            if (l->width == 0.6 && l->x0 == l->x1) {
                minor_marks.push_back(
                    std::round(pane.x_left + (l->x0 - frame.x0) / frame.scale_x()));
                EXPECT_NEAR(l->y1 - l->y0, 4.0, 1e-9);
            }
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2024", "2025"}));
    // The two 1 Januaries have dotted grid lines but no minor mark, since a major tick stands
    // there.
    EXPECT_EQ(minor_marks, (std::vector<double>{day(2023, 10, 1), day(2024, 4, 1), day(2024, 7, 1),
                                                day(2024, 10, 1), day(2025, 4, 1)}));
}

// With the default years and quarters, the range 2024-01-08 to 03-25 holds no year start, and its
// quarter starts 2024-01-01 and 04-01 both lie outside it.
TEST(BarAxis, WeekExampleShowsNoTickLabelsOrGridLines) {
    plot::Pane pane = bar_pane(date(2024, 1, 8), date(2024, 3, 25), Style{});
    // Tick and grid lists may hold the period starts before the range; none lies inside.
    for (double x : pane.x_axis.major)
        EXPECT_LT(x, pane.x_left);
    for (double x : xs_of(artists_of<plot::VLine>(pane)))
        EXPECT_TRUE(x < pane.x_left || x > pane.x_right);
}

// Month and weeks keys pass through as written. The majors start at 03-01, the month start before
// the 03-25 range start, and the minors are the 11 Mondays from 03-25 to 06-03. The font size sets
// the label size, grid_color colours the minor ticks and the top frame line, and the y axis and
// side frame lines are hidden.
TEST(BarAxis, TickStylesAndTickKeys) {
    Style style;
    style.major_tick = "Month";
    style.minor_tick = "weeks";
    style.font_size = 9;
    style.grid_color = "#ABCDEF";
    plot::Pane pane = bar_pane(date(2024, 3, 25), date(2024, 6, 3), style);
    const plot::Axis& x = pane.x_axis;
    EXPECT_EQ(x.major, (std::vector<double>{day(2024, 3, 1), day(2024, 4, 1), day(2024, 5, 1),
                                            day(2024, 6, 1)}));
    EXPECT_EQ(x.labels, (std::vector<std::string>{"Mar '24", "Apr '24", "May '24", "Jun '24"}));
    EXPECT_EQ(x.minor.front(), day(2024, 3, 25));
    EXPECT_EQ(x.minor.back(), day(2024, 6, 3));
    EXPECT_EQ(x.minor.size(), 11u);
    EXPECT_DOUBLE_EQ(x.label_size, 9.0);
    EXPECT_DOUBLE_EQ(x.label_rotation, 0.0);
    EXPECT_DOUBLE_EQ(x.major_style.pad, 4.0);
    EXPECT_DOUBLE_EQ(x.minor_style.length, 4.0);
    EXPECT_DOUBLE_EQ(x.minor_style.width, 0.6);
    EXPECT_EQ(x.minor_style.color, "#ABCDEF");
    EXPECT_DOUBLE_EQ(x.minor_style.pad, 0.0);
    EXPECT_EQ(pane.y_axis.tick_side, plot::Side::none);
    EXPECT_EQ(pane.y_axis.label_side, plot::Side::none);
    EXPECT_FALSE(pane.spines.left.visible);
    EXPECT_FALSE(pane.spines.right.visible);
    EXPECT_EQ(pane.spines.top.color, "#ABCDEF");

    // Daily minor ticks: a dotted grid line every day.
    style.minor_tick = "day";
    // 2024-01-09 to 01-21 is 13 days counting both ends, with one dotted line on each day.
    plot::Pane daily = bar_pane(date(2024, 1, 9), date(2024, 1, 21), style);
    std::vector<double> dotted;
    for (const plot::VLine& l : artists_of<plot::VLine>(daily)) {
        if (l.style == plot::LineStyle::dotted)
            dotted.push_back(l.x);
    }
    ASSERT_EQ(dotted.size(), 13u);
    for (std::size_t i = 0; i < dotted.size(); ++i)
        EXPECT_DOUBLE_EQ(dotted[i], day(2024, 1, 9) + static_cast<double>(i));
}

// tick_position decides which sides get tick marks, labels and frame lines. null acts as top, case
// does not matter, and default puts marks on both sides with no labels or frame lines. The grid
// always holds 3 solid lines, the year starts 2023 to 2025, and 7 dotted quarter lines.
TEST(BarAxis, TickPositionPlacesMarksLabelsAndFrameLines) {
    struct Case {
        Json position;
        plot::Side marks;
        plot::Side labels;
        bool top_frame;
        bool bottom_frame;
    };
    using plot::Side;
    const std::vector<Case> cases = {
        {"top", Side::top, Side::top, true, false},
        {nullptr, Side::top, Side::top, true, false},
        {"bottom", Side::bottom, Side::bottom, false, true},
        {"both", Side::both, Side::both, true, true},
        {"BOTH", Side::both, Side::both, true, true},
        {"default", Side::both, Side::none, false, false},
        {"none", Side::none, Side::none, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.dump());
        Style style;
        style.tick_position = c.position;
        plot::Pane pane = bar_pane(date(2023, 10, 1), date(2025, 4, 1), style);
        EXPECT_EQ(pane.x_axis.tick_side, c.marks);
        EXPECT_EQ(pane.x_axis.label_side, c.labels);
        EXPECT_EQ(pane.spines.top.visible, c.top_frame);
        EXPECT_EQ(pane.spines.bottom.visible, c.bottom_frame);
        // Grid lines whatever the tick position.
        EXPECT_EQ(artists_of<plot::VLine>(pane).size(), 3u + 7u);
    }
}

// Automatic tick units and thinned labels, on built figures.

// One task from `start` to `end`, with the style members `style` (JSON without braces).
std::string one_task(const std::string& start, const std::string& end,
                     const std::string& style = "") {
    // style holds the members without their braces; an empty string gives an empty style object.
    return R"({"style": {)" + style + R"(}, "tasks": [{"name": "A", "start": ")" + start +
           R"(", "end": ")" + end + R"("}]})";
}

Style style_of(const std::string& members) {
    // Reads the style members through the same plan parsing that real charts use; the task's dates
    // play no part.
    return plan(one_task("2024-01-01", "2024-01-02", members)).style;
}

// Labels shown inside the pane, with their day numbers.
struct Shown {
    std::vector<double> days;
    std::vector<std::string> labels;
};
// Keeps the ticks inside the pane's range whose label is not blank; thinned ticks carry an empty
// label.
Shown shown_labels(const plot::Pane& pane) {
    Shown shown;
    const plot::Axis& x = pane.x_axis;
    for (std::size_t i = 0; i < x.major.size(); ++i) {
        if (x.major[i] >= pane.x_left && x.major[i] <= pane.x_right && !x.labels[i].empty()) {
            shown.days.push_back(x.major[i]);
            shown.labels.push_back(x.labels[i]);
        }
    }
    return shown;
}

double bar_width_in(const plot::Figure& figure) {
    // panes.at(1) is the bar pane of a chart figure; its width fraction times the figure width
    // gives its width in inches.
    return figure.width * figure.panes.at(1).width;
}

// Neighbouring shown labels keep the gap between them on the page.
void expect_no_collision(const plot::Figure& figure, double font_size) {
    const plot::Pane& pane = figure.panes.at(1);
    Shown shown = shown_labels(pane);
    // Inches per day across the bar pane.
    double per_day = bar_width_in(figure) / (pane.x_right - pane.x_left);
    // Each label is taken as centred on its tick, so two neighbours need a centre distance of at
    // least half of each width plus TICK_LABEL_GAP_IN, with 1e-9 of slack for rounding.
    for (std::size_t i = 1; i < shown.days.size(); ++i) {
        double half_widths = (_measure_text_width_in(shown.labels[i - 1], {font_size, false}) +
                              _measure_text_width_in(shown.labels[i], {font_size, false})) /
                             2;
        EXPECT_GE((shown.days[i] - shown.days[i - 1]) * per_day,
                  half_widths + TICK_LABEL_GAP_IN - 1e-9)
            << shown.labels[i - 1] << " / " << shown.labels[i];
    }
}

// Each case builds a chart with major_tick auto at the given width, then recomputes the scale from
// the data range and the pane's real width. The pane must show that same scale, and its first
// label must be the chosen unit's label for the first major tick. Narrower figures push the choice
// to coarser units.
TEST(AutoTicks, UnitByPaddedSpanAndPaneWidth) {
    struct Case {
        std::string what;
        std::string start, end;
        double width;  // figure width; the bar pane is what the one short label leaves
        TickUnit major;
        std::optional<TickUnit> minor;
    };
    using U = TickUnit;
    const std::vector<Case> cases = {
        {"5 days", "2025-03-03", "2025-03-08", 14, U::day, std::nullopt},
        {"10 days", "2025-03-03", "2025-03-13", 14, U::day, std::nullopt},
        {"10 days, narrow: days collide", "2025-03-03", "2025-03-13", 5, U::week, U::day},
        {"2 weeks: three Mondays say too little, days fit", "2025-03-03", "2025-03-17", 14, U::day,
         std::nullopt},
        {"5 weeks", "2025-03-03", "2025-04-07", 14, U::week, U::day},
        {"5 weeks, narrow: weeks collide", "2025-03-03", "2025-04-07", 4, U::month, U::week},
        {"10 weeks: Mondays say more than three months", "2025-03-03", "2025-05-12", 14, U::week,
         U::day},
        {"3 months", "2025-03-03", "2025-06-02", 14, U::month, U::week},
        {"1 year", "2025-01-06", "2025-12-19", 14, U::quarter, U::month},
        {"1 year, narrow: quarters collide", "2025-01-06", "2025-12-19", 2.5, U::year, U::quarter},
        {"3 years", "2024-01-15", "2026-12-15", 14, U::year, U::quarter},
        {"3 years, 6 in", "2024-01-15", "2026-12-15", 6, U::year, U::quarter},
        {"30 years", "2000-01-01", "2029-12-31", 14, U::year, U::quarter},
        // Nothing fits: years, and thinning keeps their labels apart.
        {"300 years, narrow", "1800-01-01", "2099-12-31", 4, U::year, U::quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // std::to_string writes a double as, for example, 14.000000 or 2.500000, which parse as
        // JSON numbers.
        ChartConfig config =
            plan(R"({"style": {"major_tick": "auto", "width": )" + std::to_string(c.width) +
                 R"(}, "tasks": [{"name": "A", "start": ")" + c.start + R"(", "end": ")" + c.end +
                 R"("}]})");
        plot::Figure figure = build_chart_figure(config, {});
        const plot::Pane& pane = figure.panes.at(1);
        DateRange data = _compute_date_range(testing::rows_for(config, 0), config);
        TimeScale scale =
            time_scale(data, render::ResolvedStyle(config.style), bar_width_in(figure));
        EXPECT_EQ(scale.units.major, c.major);
        EXPECT_EQ(scale.units.minor, c.minor);
        // The pane shows that scale: its range, its ticks.
        EXPECT_DOUBLE_EQ(pane.x_left, static_cast<double>(support::day_number(scale.start)));
        EXPECT_DOUBLE_EQ(pane.x_right, static_cast<double>(support::day_number(scale.end)));
        ASSERT_FALSE(pane.x_axis.major.empty());
        // The first major tick may lie before the pane start; its label is still checked as the
        // major unit's label.
        EXPECT_EQ(
            pane.x_axis.labels.front(),
            tick_label(support::from_day_number(static_cast<long>(pane.x_axis.major[0])), c.major));
        // The range aligns to the minor unit (to the padded days when there is none).
        if (c.minor) {
            EXPECT_EQ(iso(period_start(scale.start, *c.minor)), iso(scale.start));
            EXPECT_EQ(iso(period_start(scale.end, *c.minor)), iso(scale.end));
        }
        expect_no_collision(figure, 12);
    }
}

TEST(AutoTicks, AtLeastThreeLabelsWhereTheRangeAllows) {
    // From a week to two years on a 14 in figure: three labels or more, none blanked.
    for (const auto& [start, end] :
         std::vector<std::pair<std::string, std::string>>{{"2025-03-03", "2025-03-10"},
                                                          {"2025-03-03", "2025-04-07"},
                                                          {"2025-02-10", "2025-05-20"},
                                                          {"2025-01-06", "2025-12-19"},
                                                          {"2024-11-01", "2026-10-01"}}) {
        SCOPED_TRACE(start + " to " + end);
        plot::Figure figure =
            build_chart_figure(plan(one_task(start, end, R"("major_tick": "auto")")), {});
        const plot::Pane& pane = figure.panes.at(1);
        EXPECT_GE(shown_labels(pane).labels.size(), 3u);
        // Only ticks at or after the pane start are checked for a non-blank label.
        for (std::size_t i = 0; i < pane.x_axis.major.size(); ++i) {
            if (pane.x_axis.major[i] >= pane.x_left) {
                EXPECT_FALSE(pane.x_axis.labels[i].empty()) << i;
            }
        }
    }
}

TEST(AutoTicks, MinorAndSnappingFollowTheChosenOrGivenUnits) {
    // Tasks 2025-03-05 to 2025-04-08: 34 days, padded by a day to 03-04 .. 04-09.
    DateRange data{date(2025, 3, 5), date(2025, 4, 8)};
    struct Case {
        std::string what;
        std::string style;
        TickUnit major;
        std::optional<TickUnit> minor;
        std::string start, end;
    };
    using U = TickUnit;
    // With months as the minor unit the ends snap to 03-01 and 05-01, and with weeks to Monday
    // 03-03 and Monday 04-14. Under daily majors the padded 03-04 and 04-09 stay.
    const std::vector<Case> cases = {
        {"auto major, no minor: the minor follows", R"("major_tick": " AUTO ")", U::week, U::day,
         "2025-03-04", "2025-04-09"},
        {"auto both", R"("major_tick": "auto", "minor_tick": "Auto")", U::week, U::day,
         "2025-03-04", "2025-04-09"},
        // Snapped to months, three month starts show (Mar, Apr and May): too few, so weeks.
        {"auto major, given minor snaps as given", R"("major_tick": "auto", "minor_tick": "month")",
         U::week, U::month, "2025-03-01", "2025-05-01"},
        {"given major, auto minor one finer", R"("major_tick": "month", "minor_tick": "auto")",
         U::month, U::week, "2025-03-03", "2025-04-14"},
        {"no major, auto minor: years would show one label, so both are automatic",
         R"("minor_tick": "auto")", U::week, U::day, "2025-01-01", "2025-07-01"},
        {"days have no minor: the padded range stays",
         R"("major_tick": "day", "minor_tick": "auto")", U::day, std::nullopt, "2025-03-04",
         "2025-04-09"},
        // Without any tick setting, years would show no label on five weeks: the ticks are
        // chosen as under "auto", the range snaps to weeks by the span as before.
        {"defaults", "", U::week, U::day, "2025-03-03", "2025-04-14"},
        {"given years stay years", R"("major_tick": "year")", U::year, U::quarter, "2025-03-03",
         "2025-04-14"},
        {"given major, no minor: quarters", R"("major_tick": "week")", U::week, U::quarter,
         "2025-03-03", "2025-04-14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeScale scale = time_scale(data, render::ResolvedStyle(style_of(c.style)), 11.0);
        EXPECT_EQ(scale.units.major, c.major);
        EXPECT_EQ(scale.units.minor, c.minor);
        EXPECT_EQ(iso(scale.start), c.start);
        EXPECT_EQ(iso(scale.end), c.end);
        // A second call with a freshly parsed style gives the same start, so the result depends
        // only on the inputs.
        EXPECT_EQ(iso(time_scale(data, render::ResolvedStyle(style_of(c.style)), 11.0).start),
                  c.start);
    }

    // Under daily majors there are no minor ticks and no dotted lines.
    Style days = style_of(R"("major_tick": "day", "minor_tick": "auto")");
    plot::Pane pane;
    TimeScale scale = time_scale(data, render::ResolvedStyle(days), 11.0);
    _style_bar_axis(pane, scale, axis_ticks(scale, render::ResolvedStyle(days), 11.0), -0.5, 0.5,
                    render::ResolvedStyle(days));
    EXPECT_TRUE(pane.x_axis.minor.empty());
    for (const plot::VLine& line : artists_of<plot::VLine>(pane))
        EXPECT_EQ(line.style, plot::LineStyle::solid);
}

// Without a major_tick, a chart whose default years would show fewer than two labels gets
// automatic ticks; one on which they show two or more keeps years and quarters.
TEST(AutoTicks, DefaultTicksShowDatesOnShortPlans) {
    struct Case {
        std::string what;
        DateRange data;
        TickUnit major;
        std::optional<TickUnit> minor;
        bool automatic;
    };
    using U = TickUnit;
    const std::vector<Case> cases = {
        {"two weeks", {date(2025, 4, 7), date(2025, 4, 21)}, U::week, U::day, true},
        {"four months", {date(2025, 2, 3), date(2025, 6, 2)}, U::month, U::week, true},
        // Only 2026 starts inside the range: one label; three quarters say too little.
        {"five months across a new year",
         {date(2025, 10, 1), date(2026, 3, 1)},
         U::month,
         U::week,
         true},
        // Snapped to quarters, 2026 and 2027 start inside the range.
        {"eighteen months", {date(2025, 6, 2), date(2026, 12, 1)}, U::year, U::quarter, false},
        {"three years", {date(2024, 2, 1), date(2026, 11, 1)}, U::year, U::quarter, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeScale scale = time_scale(c.data, render::ResolvedStyle(Style{}), 11.0);
        EXPECT_EQ(scale.units.major, c.major);
        EXPECT_EQ(scale.units.minor, c.minor);
        EXPECT_EQ(scale.automatic, c.automatic);
        EXPECT_EQ(ticks_are_automatic(c.data, render::ResolvedStyle(Style{})), c.automatic);
        // Labels inside the drawn range: at least two whichever way the units were chosen.
        long inside = 0;
        for (const Date& d : ticks_of(scale.start, scale.end, scale.units.major))
            inside += scale.start <= d ? 1 : 0;
        EXPECT_GE(inside, 2);
    }
}

TEST(AutoTicks, UnknownSettingsStillFailWithTheSameMessage) {
    const std::string tail = ". Use: year, quarter, month, week, day";
    DateRange data{date(2025, 3, 5), date(2025, 4, 8)};
    struct Case {
        std::string style;
        std::string message;
    };
    // Unknown keys fail with the key as written and the list of valid units, whether or not the
    // other key is auto.
    const std::vector<Case> cases = {
        {R"("major_tick": "automatic")", "Unknown tick spec 'automatic'" + tail},
        {R"("major_tick": "auto", "minor_tick": "wek")", "Unknown tick spec 'wek'" + tail},
        {R"("major_tick": "fortnight", "minor_tick": "auto")",
         "Unknown tick spec 'fortnight'" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // try and catch are used instead of EXPECT_THROW so that the exact message can be
        // compared.
        try {
            time_scale(data, render::ResolvedStyle(style_of(c.style)), 11.0);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // "auto" names no unit by itself.
    EXPECT_THROW(_tick_locator_fmt(Json("auto")), Error);
}

// The planned chart asks for auto ticks and the actual chart for years; the compare chart's labels
// come out weekly, so the planned style decides.
TEST(AutoTicks, CompareChartUsesThePlannedStyle) {
    std::string planned = one_task("2025-03-03", "2025-04-07", R"("major_tick": "auto")");
    std::string actual = one_task("2025-03-03", "2025-04-10", R"("major_tick": "year")");
    plot::Figure figure = build_compare_chart_figure(plan(planned), plan(actual), {});
    Shown shown = shown_labels(figure.panes.at(1));
    ASSERT_GE(shown.labels.size(), 3u);
    // Weekly labels, a week apart.
    EXPECT_EQ(shown.labels.front(), "Mar 03");
    for (std::size_t i = 1; i < shown.days.size(); ++i)
        EXPECT_DOUBLE_EQ(shown.days[i] - shown.days[i - 1], 7.0);
}

// label_step returns the smallest k such that keeping labels 0, k, 2k and so on leaves every two
// kept neighbours at least half their widths added plus the gap apart. Empty and single lists give
// 1. In the last case the step reaches the list's length, so only the first label is kept.
TEST(LabelStep, SmallestStepThatSeparatesTheKeptLabels) {
    struct Case {
        std::string what;
        std::vector<double> centres;
        std::vector<double> widths;
        std::size_t step;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}, 1},
        {"one", {0.0}, {5.0}, 1},
        {"apart", {0, 1, 2, 3}, {0.5, 0.5, 0.5, 0.5}, 1},
        // Exactly the gap between them: they do not collide.
        {"touching the gap", {0, 0.6}, {0.5, 0.5}, 1},
        {"just inside the gap", {0, 0.59}, {0.5, 0.5}, 2},
        {"every second", {0, 0.4, 0.8, 1.2, 1.6}, {0.5, 0.5, 0.5, 0.5, 0.5}, 2},
        {"every third",
         {0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5},
         {0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6},
         3},
        // One wide label decides for all: 0 and 2 collide (1.0 apart, 1.3 needed), 0 and 3 do
        // not.
        {"a wide one", {0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}, {0.4, 0.4, 2.0, 0.4, 0.4, 0.4, 0.4}, 3},
        {"only the first fits", {0, 0.1, 0.2}, {1, 1, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gap between labels is 0.1 in every case. In "every third", centres 0.25 apart need
        // 0.6 + 0.1 = 0.7: a step of 2 gives 0.5, a step of 3 gives 0.75.
        EXPECT_EQ(label_step(c.centres, c.widths, 0.1), c.step);
    }
}

// Three years of weekly ticks: the labels thin out, the ticks and grid lines do not.
TEST(Thinning, KeepsTheFirstAndEveryKthLabelAndEveryTick) {
    ChartConfig config = plan(one_task("2024-01-10", "2026-12-20", R"("major_tick": "week")"));
    plot::Figure figure = build_chart_figure(config, {});
    const plot::Pane& pane = figure.panes.at(1);
    const plot::Axis& x = pane.x_axis;

    // Every Monday of the range is a major tick with its solid grid line.
    Date first = support::from_day_number(static_cast<long>(pane.x_left));
    Date last = support::from_day_number(static_cast<long>(pane.x_right));
    std::vector<double> mondays;
    for (const Date& d : ticks_of(first, last, TickUnit::week))
        mondays.push_back(static_cast<double>(support::day_number(d)));
    EXPECT_EQ(x.major, mondays);
    std::vector<double> solid;
    for (const plot::VLine& line : artists_of<plot::VLine>(pane)) {
        if (line.style == plot::LineStyle::solid)
            solid.push_back(line.x);
    }
    EXPECT_EQ(solid, mondays);

    // Labels: shown at the first tick inside and every k-th after it, k > 1; each shown one
    // reads as its own tick's date.
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < x.major.size(); ++i) {
        if (x.major[i] >= pane.x_left && x.major[i] <= pane.x_right)
            inside.push_back(i);
    }
    ASSERT_GT(inside.size(), 100u);
    ASSERT_FALSE(x.labels[inside[0]].empty());
    // k is the index of the first non-blank label after the first one; the loop below then checks
    // that labels stand exactly at multiples of k.
    std::size_t k = 1;
    while (k < inside.size() && x.labels[inside[k]].empty())
        ++k;
    EXPECT_GT(k, 1u);
    for (std::size_t j = 0; j < inside.size(); ++j) {
        std::size_t i = inside[j];
        Date d = support::from_day_number(static_cast<long>(x.major[i]));
        EXPECT_EQ(x.labels[i], j % k == 0 ? tick_label(d, TickUnit::week) : "") << j;
    }
    expect_no_collision(figure, 12);
    // k is the smallest step: every (k-1)-th would collide somewhere.
    std::vector<double> centres;
    std::vector<double> widths;
    // Centres are measured in inches from the pane's left edge, the same measure that
    // expect_no_collision uses.
    double per_day = bar_width_in(figure) / (pane.x_right - pane.x_left);
    for (std::size_t i : inside) {
        Date d = support::from_day_number(static_cast<long>(x.major[i]));
        centres.push_back((x.major[i] - pane.x_left) * per_day);
        widths.push_back(_measure_text_width_in(tick_label(d, TickUnit::week), {12, false}));
    }
    EXPECT_EQ(label_step(centres, widths, TICK_LABEL_GAP_IN), k);

    // On the page: a major tick mark at every Monday inside, one text per shown label.
    plot::Frame frame = plot::pane_frame(figure, pane);
    std::size_t major_marks = 0;
    std::vector<std::string> texts;
    // Vertical lines as wide as major_style.width count as major tick marks. A blanked label lays
    // out no line, so it adds nothing to texts.
    for (const plot::Prim& prim : plot::axis_prims(pane, frame)) {
        if (const auto* t = std::get_if<plot::TextPrim>(&prim)) {
            if (!t->text.lines.empty())  // a blanked label lays out no line
                texts.push_back(t->text.lines.at(0).text);
        }
        if (const auto* l = std::get_if<plot::LinePrim>(&prim))
            major_marks += l->x0 == l->x1 && l->width == x.major_style.width ? 1 : 0;
    }
    EXPECT_EQ(major_marks, inside.size());
    EXPECT_EQ(texts, shown_labels(pane).labels);

    // The same chart thins the same way every time.
    EXPECT_EQ(build_chart_figure(config, {}).panes.at(1).x_axis.labels, x.labels);
}

// Daily ticks over three months at 10 in are thinned to between 3 and 39 labels. With daily units
// the padded range is not snapped, so the first label is the padded start.
TEST(Thinning, ExplicitDailyTicksOnAFewMonths) {
    ChartConfig config = plan(one_task("2024-09-01", "2024-11-30", R"("major_tick": "day",
        "minor_tick": "day", "width": 10)"));
    plot::Figure figure = build_chart_figure(config, {});
    Shown shown = shown_labels(figure.panes.at(1));
    ASSERT_GE(shown.labels.size(), 3u);
    EXPECT_LT(shown.labels.size(), 40u);
    EXPECT_EQ(shown.labels.front(), "Aug 31");  // the padded start, the first day inside
    expect_no_collision(figure, 12);
}

// The example plan and the small example as they stood before "auto": their labels and
// positions are exactly the units' ticks over the range, none blanked.
TEST(Thinning, UncrowdedChartsAreUnchanged) {
    struct Case {
        std::string what;
        std::string json;
        std::vector<std::string> labels;
    };
    // QUORVANE_EXAMPLES is a string literal, joined with /plan.json at compile time.
    std::ifstream in(QUORVANE_EXAMPLES "/plan.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    Json example = Json::parse(text.str());
    // The example plan is set to quarter and month units so that its labels are those listed
    // below.
    example["style"]["major_tick"] = "quarter";
    example["style"]["minor_tick"] = "month";
    const std::vector<Case> cases = {
        {"example plan",
         example.dump(),
         {"Q1 2025", "Q2 2025", "Q3 2025", "Q4 2025", "Q1 2026", "Q2 2026", "Q3 2026"}},
        {"small example, month and week",
         R"({"style": {"major_tick": "month", "minor_tick": "week", "tick_position": "both"},
             "tasks": [{"name": "A", "start": "2025-03-03", "end": "2025-05-23"}]})",
         {"Mar '25", "Apr '25", "May '25"}},
        {"defaults", one_task("2023-11-15", "2025-02-10"), {"2024", "2025"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartConfig config = plan(c.json);
        plot::Figure figure = build_chart_figure(config, {});
        const plot::Pane& pane = figure.panes.at(1);
        // Uses major_tick when it is set and years otherwise, as in the defaults case.
        TickUnit major = _tick_locator_fmt(
            support::truthy(config.style.major_tick) ? config.style.major_tick : Json("year"));
        Date first = support::from_day_number(static_cast<long>(pane.x_left));
        Date last = support::from_day_number(static_cast<long>(pane.x_right));
        std::vector<double> positions;
        std::vector<std::string> labels;
        for (const Date& d : ticks_of(first, last, major)) {
            positions.push_back(static_cast<double>(support::day_number(d)));
            labels.push_back(tick_label(d, major));
        }
        // Major ticks include those before the pane start, but shown_labels keeps only those
        // inside the range.
        EXPECT_EQ(pane.x_axis.major, positions);
        EXPECT_EQ(pane.x_axis.labels, labels);
        EXPECT_EQ(shown_labels(pane).labels, c.labels);
    }
}

}  // namespace
}  // namespace quorvane::render
