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
// DTEND, named by its SUMMARY; repeating events expand up to 100 years after their start or
// to their own end. `file` names the file in failures.
std::vector<Holiday> _read_ical_holidays(const std::string& text, const std::string& file);

}  // namespace quorvane::reading
