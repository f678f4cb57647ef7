// The plan's `calendar` key: working days of the week, holidays given inline and read from an
// iCalendar file, and whether days off are shaded.
#pragma once

#include <string>

#include "parser/parser.hpp"
#include "quorvane/models.hpp"

namespace quorvane::reading {

// Reads the calendar object. Dates use `date_format`; a relative holidays_file is found in
// `base_folder` (the current folder when empty). Every failure is one line that begins with
// the JSON path of the faulty value; a holiday's failure is also placed at it. With `problems`
// the read goes on past a failure, recording it instead.
WorkingCalendar _parse_calendar(const Json& data, const std::string& date_format,
                                const std::string& base_folder, ReadProblems* problems = nullptr);

// The days off of an iCalendar text: each all-day event from its DTSTART up to its exclusive
// DTEND (or for its DURATION, or one day), named by its SUMMARY, as one holiday per run of
// consecutive days. An RRULE adds the days its occurrences fall on, up to its own end or the
// end of the 100th year after DTSTART, counted by day however often it repeats; RDATE adds an
// occurrence, EXDATE removes the one that starts on its day, and cancelled and timed events
// add nothing. A holiday that reaches 9999-12-31 ends at support::END_OF_CALENDAR. `file`
// names the file in failures.
std::vector<Holiday> _read_ical_holidays(const std::string& text, const std::string& file);

}  // namespace quorvane::reading
