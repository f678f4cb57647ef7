// The time axis: tick keys, snapping, date ranges, tick labels, ticks and grid lines.
#include "render/time_axis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plot/layout.hpp"
#include "support/calendar.hpp"

namespace quorvane::detail {
namespace {

using quorvane::testing::artists_of;
using quorvane::testing::date;
using quorvane::testing::day;
using quorvane::testing::iso;
using quorvane::testing::plan;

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
    EXPECT_EQ(_tick_locator_fmt(Json(" Month ")), TickUnit::month);
}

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
        TickUnit unit = tick_unit_of(c.key).value();
        EXPECT_EQ(iso(period_start(c.d, unit)), iso(c.start));
        EXPECT_EQ(iso(_snap_to_tick_end(c.d, unit)), iso(c.end));
    }
}

TEST(Ticks, FromThePeriodStartBeforeTheRangeUpToItsEnd) {
    auto isos = [](const std::vector<Date>& dates) {
        std::vector<std::string> out;
        for (const Date& d : dates)
            out.push_back(iso(d));
        return out;
    };
    EXPECT_EQ(isos(ticks_of(date(2024, 2, 10), date(2024, 7, 1), TickUnit::quarter)),
              (std::vector<std::string>{"2024-01-01", "2024-04-01", "2024-07-01"}));
    EXPECT_EQ(isos(ticks_of(date(2024, 1, 31), date(2024, 3, 30), TickUnit::month)),
              (std::vector<std::string>{"2024-01-01", "2024-02-01", "2024-03-01"}));
    EXPECT_EQ(isos(ticks_of(date(2024, 3, 6), date(2024, 3, 18), TickUnit::week)),
              (std::vector<std::string>{"2024-03-04", "2024-03-11", "2024-03-18"}));
    EXPECT_EQ(isos(ticks_of(date(2024, 3, 6), date(2024, 3, 8), TickUnit::day)),
              (std::vector<std::string>{"2024-03-06", "2024-03-07", "2024-03-08"}));
    // The calendar ends in 9999: no tick after the last year.
    EXPECT_EQ(isos(ticks_of(date(9999, 6, 1), date(9999, 12, 31), TickUnit::year)),
              (std::vector<std::string>{"9999-01-01"}));
}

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
Ranges ranges_of(const std::string& json, int render_depth = 0) {
    ChartConfig config = plan(json);
    std::vector<Row> rows = _prepare_rows(config, render_depth);
    DateRange data = _compute_date_range(rows, config);
    TimeScale scale = time_scale(data, config.style, 12.0);
    return {data, {scale.start, scale.end}};
}

std::string two_tasks(const std::string& a, const std::string& b, const std::string& extra = "") {
    return R"({)" + extra + R"("tasks": [{"name": "A", "start": ")" + a +
           R"("}, {"name": "B", "milestone": true, "date": ")" + b + R"("}]})";
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ranges r = ranges_of(c.json);
        EXPECT_EQ(iso(r.data.first), c.first);
        EXPECT_EQ(iso(r.data.last), c.last);
        EXPECT_EQ(iso(r.snapped.first), c.range_start);
        EXPECT_EQ(iso(r.snapped.last), c.range_end);
    }
}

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
    TimeScale scale{start, end, choose_tick_units({start, end}, style, 12.0)};
    _style_bar_axis(pane, scale, axis_ticks(scale, style, 12.0), -0.5, n - 0.5, style);
    return pane;
}

std::vector<double> xs_of(const std::vector<plot::VLine>& lines) {
    std::vector<double> xs;
    for (const plot::VLine& l : lines)
        xs.push_back(l.x);
    return xs;
}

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
    EXPECT_EQ(
        xs_of(dotted),
        (std::vector<double>{day(2023, 10, 1), day(2024, 1, 1), day(2024, 4, 1), day(2024, 7, 1),
                             day(2024, 10, 1), day(2025, 1, 1), day(2025, 4, 1)}));
    // Major grid lines are drawn before the minor ones.
    const auto& artists = pane.artists;
    auto first_dotted = std::find_if(artists.begin(), artists.end(), [](const plot::Artist& a) {
        return std::get<plot::VLine>(a).style == plot::LineStyle::dotted;
    });
    EXPECT_TRUE(std::all_of(first_dotted, artists.end(), [](const plot::Artist& a) {
        return std::get<plot::VLine>(a).style == plot::LineStyle::dotted;
    }));

    // What the page shows: labels 2024 and 2025 above the pane, minor marks at the
    // quarter starts other than the two 1 Januaries.
    plot::Figure figure{.width = 14, .height = 4.15};
    figure.add_pane(pane);
    plot::Frame frame = plot::pane_frame(figure, pane);
    std::vector<std::string> labels;
    std::vector<double> minor_marks;
    for (const plot::Prim& prim : plot::axis_prims(pane, frame)) {
        if (const auto* t = std::get_if<plot::TextPrim>(&prim)) {
            labels.push_back(t->text.lines.at(0).text);
            EXPECT_GT(t->text.box.y0, frame.y1);
        } else if (const auto* l = std::get_if<plot::LinePrim>(&prim)) {
            if (l->width == 0.6 && l->x0 == l->x1) {
                minor_marks.push_back(
                    std::round(pane.x_left + (l->x0 - frame.x0) / frame.scale_x()));
                EXPECT_NEAR(l->y1 - l->y0, 4.0, 1e-9);
            }
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2024", "2025"}));
    EXPECT_EQ(minor_marks, (std::vector<double>{day(2023, 10, 1), day(2024, 4, 1), day(2024, 7, 1),
                                                day(2024, 10, 1), day(2025, 4, 1)}));
}

TEST(BarAxis, WeekExampleShowsNoTickLabelsOrGridLines) {
    plot::Pane pane = bar_pane(date(2024, 1, 8), date(2024, 3, 25), Style{});
    // Tick and grid lists may hold the period starts before the range; none lies inside.
    for (double x : pane.x_axis.major)
        EXPECT_LT(x, pane.x_left);
    for (double x : xs_of(artists_of<plot::VLine>(pane)))
        EXPECT_TRUE(x < pane.x_left || x > pane.x_right);
}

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

}  // namespace
}  // namespace quorvane::detail
