/*
 * Names calendar periods and steps through them using one table of rows: day, Monday-based week,
 * month, quarter and year. Every lookup goes through unit_row, which finds the row for a unit. The
 * period functions read that row's months or days to move a date back to its period start, to step
 * to the next start, or to count starts up to an end date. The label functions build ticks and
 * column names from a period's start date.
 */
#include "support/calendar_units.hpp"

#include <array>

#include "support/calendar.hpp"
#include "support/unicode.hpp"

namespace quorvane::support {
namespace {

// Indexed by month number minus one.
constexpr std::array<const char*, 12> MONTH_ABBR = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int year_of(const Date& d) {
    return static_cast<int>(d.year());
}
unsigned month_of(const Date& d) {
    return static_cast<unsigned>(d.month());
}
// Keeps the last two decimal digits and pads them with a zero. 3 gives "03" and 2024 gives "24",
// so a month tick shows the year without its century.
std::string two_digits(unsigned value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
}
// Months 1 to 3 give 1 and months 4 to 6 give 2. For May: (5 - 1) / 3 + 1 = 2.
std::string quarter_of(const Date& d) {
    return std::to_string((month_of(d) - 1) / 3 + 1);
}

// "Mar 03": a day's tick, and a week's by its Monday.
std::string day_tick(const Date& d) {
    return std::string(MONTH_ABBR[month_of(d) - 1]) + " " +
           two_digits(static_cast<unsigned>(d.day()));
}
// Gives "Mar '24" for any date in March 2024.
std::string month_tick(const Date& d) {
    return std::string(MONTH_ABBR[month_of(d) - 1]) + " '" +
           two_digits(static_cast<unsigned>(year_of(d)));
}
std::string quarter_tick(const Date& d) {
    return "Q" + quarter_of(d) + " " + std::to_string(year_of(d));
}
std::string year_text(const Date& d) {
    return std::to_string(year_of(d));
}

std::string day_period(const Date& d) {
    return iso_date(d);
}
std::string week_period(const Date& d) {
    return "Week of " + iso_date(d);
}
// The year and month part of the ISO date: "2024-03" for 2024-03-05.
std::string month_period(const Date& d) {
    return iso_date(d).substr(0, 7);
}
std::string quarter_period(const Date& d) {
    return std::to_string(year_of(d)) + "-Q" + quarter_of(d);
}

}  // namespace

// Columns are unit, name, months per period, days per period, shortest_days, tick label and period
// label. In each row exactly one of months and days is nonzero, and the period functions use this
// to tell month-based units from day-based ones. The name lists depend on the rows running from
// finest to coarsest.
const CalendarUnitRow CALENDAR_UNITS[5] = {
    {CalendarUnit::day, "day", 0, 1, 1, day_tick, day_period},
    {CalendarUnit::week, "week", 0, 7, 7, day_tick, week_period},
    {CalendarUnit::month, "month", 1, 0, 28, month_tick, month_period},
    {CalendarUnit::quarter, "quarter", 3, 0, 90, quarter_tick, quarter_period},
    {CalendarUnit::year, "year", 12, 0, 365, year_text, year_text},
};

// An enum value that has no row falls back to the day row instead of failing.
const CalendarUnitRow& unit_row(CalendarUnit unit) {
    for (const CalendarUnitRow& row : CALENDAR_UNITS) {
        if (row.unit == unit)
            return row;
    }
    return CALENDAR_UNITS[0];
}

std::optional<CalendarUnit> calendar_unit_of(std::string_view text) {
    // Only one trailing 's' is dropped, so "Quarters " becomes "quarter". Text that matches no
    // name gives nothing, and so does empty text.
    std::string k = to_lower(strip(text));
    if (!k.empty() && k.back() == 's')
        k.pop_back();
    for (const CalendarUnitRow& row : CALENDAR_UNITS) {
        if (k == row.name)
            return row.unit;
    }
    return std::nullopt;
}

// Walks the table backwards and gives "year, quarter, month, week, day".
std::string unit_names_coarse_first() {
    std::string text;
    for (auto it = std::rbegin(CALENDAR_UNITS); it != std::rend(CALENDAR_UNITS); ++it)
        text += (text.empty() ? "" : ", ") + std::string(it->name);
    return text;
}

// Gives "day, week, month, quarter, or year". The last row is found by its address and gets ", or
// " before it.
std::string unit_names_fine_first_or() {
    std::string text;
    for (const CalendarUnitRow& row : CALENDAR_UNITS) {
        if (!text.empty())
            text += &row == std::end(CALENDAR_UNITS) - 1 ? ", or " : ", ";
        text += row.name;
    }
    return text;
}

std::string unit_names_spaced() {
    std::string text;
    for (const CalendarUnitRow& row : CALENDAR_UNITS)
        text += (text.empty() ? "" : " ") + std::string(row.name);
    return text;
}

// For a month-based unit, the month is rounded down to a multiple of the period counted from
// January. For a quarter and month 8: (8 - 1) / 3 * 3 + 1 = 7, so the start is 1 July; a year
// always starts in January. A week goes back to its Monday through add_days, which throws when
// that Monday falls outside the calendar. A day returns the date unchanged.
Date period_start(const Date& d, CalendarUnit unit) {
    const CalendarUnitRow& row = unit_row(unit);
    if (row.months > 0) {
        auto first_month = static_cast<unsigned>((month_of(d) - 1) / row.months * row.months + 1);
        return Date(d.year(), std::chrono::month(first_month), std::chrono::day(1));
    }
    return row.days == 7 ? add_days(d, -weekday_monday0(d)) : d;
}

// Years step by years rather than by twelve months; from a period start on 1 January both give the
// same date.
std::optional<Date> step_period(const Date& start, CalendarUnit unit) {
    const CalendarUnitRow& row = unit_row(unit);
    if (row.months == 12)
        return step_years(start, 1);
    if (row.months > 0)
        return step_months(start, row.months);
    return step_days(start, row.days);
}

Date next_period(const Date& start, CalendarUnit unit) {
    const CalendarUnitRow& row = unit_row(unit);
    if (row.months == 12)
        return add_years(start, 1);
    if (row.months > 0)
        return add_months(start, row.months);
    return add_days(start, row.days);
}

// Month-based units count whole months between the aligned start and the end. For start
// 2024-02-15, end 2024-05-01 and quarters, the first start is 2024-01-01, and (4 - 0) / 3 + 1 = 2.
// Day-based units divide the difference in days: a week whose Monday is 14 days before the end
// gives 14 / 7 + 1 = 3. An end before the aligned start gives 0.
long period_count(const Date& start, const Date& end, CalendarUnit unit) {
    Date first = period_start(start, unit);
    if (end < first)
        return 0;
    const CalendarUnitRow& row = unit_row(unit);
    if (row.months > 0) {
        auto months = [](const Date& d) {
            return static_cast<long>(year_of(d)) * 12 + static_cast<long>(month_of(d)) - 1;
        };
        return (months(end) - months(first)) / row.months + 1;
    }
    return (day_number(end) - day_number(first)) / row.days + 1;
}

}  // namespace quorvane::support
