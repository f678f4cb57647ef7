// The working calendar: which days of the week are worked, and the holidays. Dates are whole
// days; a span runs from its first day up to (not including) its end.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "quorvane/types.hpp"

namespace quorvane::schedule {

// Days off: [first, end) with an optional name (shown as the band's title in SVG).
struct Holiday {
    Date first{};
    Date end{};  // exclusive
    std::string name{};
};

class WorkCalendar {
  public:
    // Every day works: the calendar of a plan that gives none.
    WorkCalendar() = default;
    // workdays[0] is Monday ... workdays[6] Sunday. Holidays in any order, may overlap.
    WorkCalendar(std::array<bool, 7> workdays, std::vector<Holiday> holidays);

    // True for the calendar of a plan without one: every day is a working day.
    bool every_day_works() const;
    bool is_workday(const Date& d) const;

    // The end of n working days counted from d: the day after the n-th working day on or
    // after d. 0 gives d itself; a negative n is subtract_workdays(d, -n).
    Date add_workdays(const Date& d, long n) const;
    // The start of the n-th working day before d. 0 gives d itself.
    Date subtract_workdays(const Date& d, long n) const;
    // Working days in [from, to); the negated count of [to, from) when to is earlier.
    long count_workdays(const Date& from, const Date& to) const;
    // d when it works, else the next working day after it.
    Date next_workday(const Date& d) const;
    // d when it works, else the last working day before it.
    Date previous_workday(const Date& d) const;

    const std::array<bool, 7>& workdays() const { return workdays_; }
    // Sorted by first day.
    const std::vector<Holiday>& holidays() const { return holidays_; }

  private:
    std::array<bool, 7> workdays_{true, true, true, true, true, true, true};
    std::vector<Holiday> holidays_{};
};

}  // namespace quorvane::schedule
