// Progress and the status date: reading `progress` and `status_date`, rolling progress up to
// parents by working days, each task's finish, and what its dates expect by the status date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::schedule {

// Why a progress value cannot be read (`"abc" is not a number ...`), or nothing when it can.
std::optional<std::string> progress_problem(const Json& value);
// A task's progress: a number from 0 to 100, or a text such as "40%" or "40". Fails naming
// the task and the key.
double read_progress(const Json& value, const std::string& task_name);

// The top-level status_date: a text in the plan's date format, or "today" in any letter case.
Date read_status_date(const Json& value, const std::string& date_format);

// Fills every task's status (children before parents): own progress from the `progress` field
// (a bad one is kept as its message), parents' roll-ups weighted by working days, the finish,
// and with a status date the expected progress and the working days behind it.
void settle_status(std::vector<Task>& tasks, const WorkCalendar& calendar,
                   const std::optional<Date>& status_date);

// The task's progress for an output that draws or prints it; fails with the message of a
// progress that could not be read.
const std::optional<double>& progress_of(const Task& task);

// "40%": a progress rounded to a whole percent, halves up.
std::string percent_text(double progress);

// What --date-line status says when the plan has no status date.
std::string missing_status_date_message();

// --check: a task behind what its dates expect (behind_days set), and a progress that cannot
// be read.
std::string behind_message(const Task& task, const Date& status_date);
std::string unreadable_progress_message(const std::string& problem);

}  // namespace quorvane::schedule
