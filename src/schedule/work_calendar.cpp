#include "schedule/work_calendar.hpp"

#include <algorithm>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"

namespace quorvane::schedule {

// A first version that walks day by day; correct, to be replaced by whole weeks and a search
// over the sorted holidays.

WorkCalendar::WorkCalendar(std::array<bool, 7> workdays, std::vector<Holiday> holidays)
    : workdays_(workdays), holidays_(std::move(holidays)) {
    std::sort(holidays_.begin(), holidays_.end(),
              [](const Holiday& a, const Holiday& b) { return a.first < b.first; });
}

bool WorkCalendar::every_day_works() const {
    return holidays_.empty() &&
           std::all_of(workdays_.begin(), workdays_.end(), [](bool w) { return w; });
}

bool WorkCalendar::is_workday(const Date& d) const {
    if (!workdays_[support::weekday_monday0(d)])
        return false;
    for (const Holiday& h : holidays_) {
        if (h.first <= d && d < h.end)
            return false;
    }
    return true;
}

Date WorkCalendar::add_workdays(const Date& d, long n) const {
    if (n < 0)
        return subtract_workdays(d, -n);
    Date day = d;
    while (n > 0) {
        if (is_workday(day))
            --n;
        day = support::add_days(day, 1);
    }
    return day;
}

Date WorkCalendar::subtract_workdays(const Date& d, long n) const {
    if (n < 0)
        return add_workdays(d, -n);
    Date day = d;
    while (n > 0) {
        day = support::add_days(day, -1);
        if (is_workday(day))
            --n;
    }
    return day;
}

long WorkCalendar::count_workdays(const Date& from, const Date& to) const {
    if (to < from)
        return -count_workdays(to, from);
    long count = 0;
    for (Date day = from; day < to; day = support::add_days(day, 1))
        count += is_workday(day) ? 1 : 0;
    return count;
}

Date WorkCalendar::next_workday(const Date& d) const {
    Date day = d;
    while (!is_workday(day))
        day = support::add_days(day, 1);
    return day;
}

Date WorkCalendar::previous_workday(const Date& d) const {
    Date day = d;
    while (!is_workday(day))
        day = support::add_days(day, -1);
    return day;
}

}  // namespace quorvane::schedule
