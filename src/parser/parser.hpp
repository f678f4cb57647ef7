// The description reader: JSON into the model, with durations and scheduling applied.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/style_keys.hpp"
#include "quorvane/error.hpp"
#include "quorvane/models.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::detail {

// The keys the reader takes from a task object; every other key goes to the task's fields.
inline constexpr std::array<std::string_view, 14> KNOWN_TASK_KEYS = {
    "id",     "end",      "bold",     "date",      "name",       "color",       "start",
    "marker", "children", "duration", "milestone", "not_before", "description", "marker_size"};
// Task keys of the planning layer; they also stay in the task's fields as read.
inline constexpr std::array<std::string_view, 3> PLANNING_TASK_KEYS = {"after", "deadline",
                                                                       "progress"};
// The keys the reader takes from the top level; others are ignored (such as "$schema").
inline constexpr std::array<std::string_view, 10> TOP_LEVEL_KEYS = {
    "dateformat", "date_format", "start",  "end",      "title",
    "style",      "tasks",       "arrows", "calendar", "status_date"};
// The keys the reader takes from the calendar object.
inline constexpr std::array<std::string_view, 4> CALENDAR_KEYS = {"workdays", "holidays",
                                                                  "holidays_file", "shade"};
// The keys the reader takes from an arrow object; others are ignored.
inline constexpr std::array<std::string_view, 4> ARROW_KEYS = {"from", "to", "color", "label"};

// Reads a date value (which must be a text) with the description's format.
Date _parse_date(const Json& value, const std::string& fmt);
Style _parse_style(const Json& data);
// Durations of tasks with a given start count working days on `calendar`. `consumed`, when
// given, is `data` itself, which the caller gives up: extra fields are moved out of it.
Task _parse_task(const Json& data, const std::string& date_format, int depth,
                 const schedule::WorkCalendar& calendar = schedule::WorkCalendar{},
                 Json* consumed = nullptr);
// The whole reading: holiday files relative to `base_folder`, the dates scheduled on
// `calendar` when given, else on the plan's own; `consumed` as for _parse_task.
ChartConfig _parse_chart(const Json& data, const std::string& base_folder,
                         const schedule::WorkCalendar* calendar, Json* consumed);
// The same with the dates scheduled on `calendar`, whatever the plan says.
ChartConfig _parse_chart(const Json& data, const schedule::WorkCalendar& calendar,
                         Json* consumed = nullptr);

// Sets working_days of every task of the tree from its effective dates.
void _count_working_days(std::vector<Task>& tasks, const schedule::WorkCalendar& calendar);

// Every task in pre-order, and the id map (keys from support::id_key; a later task in
// pre-order replaces an earlier one with the same id).
using TaskIdMap = std::unordered_map<std::string, Task*>;
void _collect_tasks(std::vector<Task>& tasks, std::vector<Task*>& collected, TaskIdMap& mapping);

// Runs `read`; whichever module fails in it, the failure is one of reading the plan.
template <class Read>
auto as_reading(const Read& read) -> decltype(read()) {
    try {
        return read();
    } catch (const Error& e) {
        if (e.kind() == ErrorKind::reading)
            throw;
        throw Error(e.what(), ErrorKind::reading);
    }
}

}  // namespace quorvane::detail
