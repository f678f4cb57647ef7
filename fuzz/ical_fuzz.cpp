// iCalendar holiday files: reading fails only with quorvane::Error, gives days off within the
// calendar, and a working calendar takes them, up to the last day of the calendar.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "parser/calendar.hpp"
#include "quorvane/error.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Holiday> holidays;
    try {
        holidays = reading::_read_ical_holidays(text, "fuzz.ics");
    } catch (const Error&) {
        return 0;
    }
    for (const Holiday& h : holidays) {
        if (!(h.first < h.end) || h.first < support::FIRST_DATE || support::END_OF_CALENDAR < h.end)
            __builtin_trap();
    }
    if (holidays.empty())
        return 0;
    schedule::WorkCalendar calendar({true, true, true, true, true, false, false}, holidays);
    const Holiday& first = calendar.holidays().front();
    if (calendar.is_workday(first.first))
        __builtin_trap();
    // The runs of days off over the holiday's weeks, which may reach the end of the calendar.
    Date to = support::step_days(first.end, 14).value_or(support::END_OF_CALENDAR);
    std::vector<Holiday> runs = calendar.days_off(first.first, to);
    if (runs.empty() || runs.front().first != first.first)
        __builtin_trap();
    calendar.count_workdays(first.first, to);
    return 0;
}
