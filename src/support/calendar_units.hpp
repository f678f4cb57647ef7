// The calendar units that divide time into periods: a chart's ticks, a burn report's
// columns, and whatever else counts by periods. One row per unit says everything about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quorvane/types.hpp"

namespace quorvane::support {

enum class CalendarUnit { year, quarter, month, week, day };

struct CalendarUnitRow {
    CalendarUnit unit;
    std::string_view name;  // "day", "week", "month", "quarter", "year"
    // A period is `months` months long, starting in a month that is a multiple of it counted
    // from January; or, when `months` is 0, `days` days long, a week starting on Monday.
    long months;
    long days;
    long shortest_days;  // the fewest days one period has (February; January to March)
    // How a chart's tick and a burn report's column name the period starting on a date.
    std::string (*tick_label)(const Date& start);
    std::string (*period_label)(const Date& start);
};

// The units from the finest to the coarsest.
extern const CalendarUnitRow CALENDAR_UNITS[5];
const CalendarUnitRow& unit_row(CalendarUnit unit);

// "year", "Quarters ", "MONTH"...: trimmed and lower-cased, singular or plural.
std::optional<CalendarUnit> calendar_unit_of(std::string_view text);
// The unit names joined by ", " from the coarsest ("year, …, day") or the finest ("day, …, or
// year"), for the messages that list them; and by spaces, finest first, for completion.
std::string unit_names_coarse_first();
std::string unit_names_fine_first_or();
std::string unit_names_spaced();

// The period start on or before `d`.
Date period_start(const Date& d, CalendarUnit unit);
// The period after the one starting at `start`, or nothing after the calendar's last one.
std::optional<Date> step_period(const Date& start, CalendarUnit unit);
// The same, failing past the end of the calendar.
Date next_period(const Date& start, CalendarUnit unit);
// How many period starts lie from the one on or before `start` up to `end` inclusive.
long period_count(const Date& start, const Date& end, CalendarUnit unit);

}  // namespace quorvane::support
