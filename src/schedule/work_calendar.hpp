// The working calendar: which days of the week are worked, and the holidays. Dates are whole
// days; a span runs from its first day up to (not including) its end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "quorvane/types.hpp"

namespace quorvane::schedule {

// Days off: [first, end) with an optional name (shown as the band's title in SVG).
using Holiday = quorvane::Holiday;

// Every answer costs whole weeks plus a binary search over the merged holidays: O(log H) per
// call, whatever the distance.
class WorkCalendar {
  public:
    // Every day works: the calendar of a plan that gives none.
    WorkCalendar() = default;
    // workdays[0] is Monday ... workdays[6] Sunday. Holidays in any order, may overlap.
    // Counting forward or back on a calendar without a working day fails.
    WorkCalendar(std::array<bool, 7> workdays, std::vector<Holiday> holidays);

    // True for the calendar of a plan without one: every day is a working day.
    bool every_day_works() const;
    bool is_workday(const Date& d) const;

    // The end of n working days counted from d: the day after the n-th working day on or
    // after d. 0 gives d itself; a negative n is subtract_workdays(d, -n).
    Date add_workdays(const Date& d, long n) const;
    // The start of the n-th working day before d. 0 gives d itself.
    Date subtract_workdays(const Date& d, long n) const;
    // add_workdays as a value: nothing where the result leaves the calendar's years.
    std::optional<Date> step_workdays(const Date& d, long n) const;
    // Working days in [from, to); the negated count of [to, from) when to is earlier.
    long count_workdays(const Date& from, const Date& to) const;
    // d when it works, else the next working day after it.
    Date next_workday(const Date& d) const;
    // d when it works, else the last working day before it.
    Date previous_workday(const Date& d) const;

    const std::array<bool, 7>& workdays() const { return workdays_; }
    // Sorted by first day.
    const std::vector<Holiday>& holidays() const { return holidays_; }

    // The runs of consecutive days off within [from, to), in order, each cut to that range.
    // A run's name joins the names of the holidays it meets ("" for a plain weekend), each
    // once, the first MAX_RUN_NAMES of them and then "and N more".
    std::vector<Holiday> days_off(const Date& from, const Date& to) const;
    static constexpr std::size_t MAX_RUN_NAMES = 10;

    // The name of the first holiday (by first day) that covers d and has one; nullptr when
    // none does. O(log H).
    const std::string* holiday_name(const Date& d) const;

  private:
    // Working weekdays in [epoch, x) for a day number x, holidays not counted (negative
    // before the epoch).
    long weekday_count(long x) const;
    // The least day number y with weekday_count(y) >= t.
    long weekday_inverse(long t) const;
    // Working days in [epoch, x), holidays taken off.
    long work_count(long x) const;
    // The least day number y with work_count(y) >= t.
    long work_inverse(long t) const;
    // Day number to date; fails like the other date arithmetic beyond the years 1 to 9999.
    Date to_date(const Date& from, long x) const;
    // The same as a value: nothing beyond those years.
    std::optional<Date> step_to(const Date& from, long x) const;

    std::array<bool, 7> workdays_{true, true, true, true, true, true, true};
    std::vector<Holiday> holidays_{};
    // Working weekdays before each weekday of a week (Monday first); [7] is a whole week.
    std::array<long, 8> week_prefix_{0, 1, 2, 3, 4, 5, 6, 7};
    // The holidays merged into disjoint sorted ranges of day numbers [first, end), with
    // the working weekdays each takes off and the sum of those before it.
    std::vector<long> off_first_{};
    std::vector<long> off_end_{};
    std::vector<long> off_before_{};
    // work_count at the first day of each merged range: non-decreasing, searched by inverse.
    std::vector<long> count_at_first_{};
    // A tree of the largest end (day number) among the named holidays of each span of
    // holidays_, for holiday_name: leaves from named_leaves_ on.
    std::vector<long> named_end_tree_{};
    std::size_t named_leaves_ = 0;
};

// `start` moved by a signed count of the duration's unit: calendar days, months and years
// (which clamp the day to the month's last), or working days of `calendar`.
Date shift(const Date& start, const Duration& duration, const WorkCalendar& calendar);
// The same as a value: nothing where the result leaves the calendar's years.
std::optional<Date> step(const Date& start, const Duration& duration, const WorkCalendar& calendar);

// The calendar of a plan: its own, or every day working when it gives none.
WorkCalendar calendar_of(const ChartConfig& config);

}  // namespace quorvane::schedule
