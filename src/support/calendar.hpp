// Calendar arithmetic on std::chrono dates, years 1 to 9999.
#pragma once

#include <optional>
#include <string>

#include "quorvane/types.hpp"

namespace quorvane::support {

// The calendar of the system: dates run from year MIN_YEAR to year MAX_YEAR.
inline constexpr int MIN_YEAR = 1;
inline constexpr int MAX_YEAR = 9999;
// The first and the last date of the calendar.
inline constexpr Date FIRST_DATE{std::chrono::year(1), std::chrono::January, std::chrono::day(1)};
inline constexpr Date LAST_DATE{std::chrono::year(9999), std::chrono::December,
                                std::chrono::day(31)};
// The day after LAST_DATE: no date, only the exclusive end of a span or period that runs to
// the last day of the calendar.
inline constexpr Date END_OF_CALENDAR{std::chrono::year(10000), std::chrono::January,
                                      std::chrono::day(1)};

// Days since 1970-01-01; a date's midnight on a time axis.
long day_number(const Date& d);
Date from_day_number(long days);

// Each throws quorvane::Error when the result would leave the years 1 to 9999.
Date add_days(const Date& d, long days);
// The day is kept but held to the last day of the new month.
Date add_months(const Date& d, long months);
// 29 February in a year without one becomes 28 February.
Date add_years(const Date& d, long years);

// The same steps as values: nothing where the result would leave the years 1 to 9999, for
// the callers to whom the end of the calendar is an answer, not a failure.
std::optional<Date> step_days(const Date& d, long days);
std::optional<Date> step_months(const Date& d, long months);
std::optional<Date> step_years(const Date& d, long years);

// Monday = 0 ... Sunday = 6.
int weekday_monday0(const Date& d);
// The local calendar date now.
Date today();
// 2024-03-05
std::string iso_date(const Date& d);
// Checks a date made of fields; throws quorvane::Error naming the fault.
Date make_date(int year, unsigned month, unsigned day);

}  // namespace quorvane::support
