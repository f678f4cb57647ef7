// Reading the planning keys of a plan: a task's `after`, `deadline` and `progress`, and the
// top-level `status_date`. Every failure names the task and the key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"

namespace quorvane::reading {

// An id as the file gave it (null, in an arrow, is kept as a value that names no task).
TaskId read_task_id(const Json& value);

// The entries of a task's `after`: ids, or objects with task, type (FS, SS, FF, SF in any
// letter case) and a signed lag. Fails naming the task on an entry of the wrong shape, an
// unknown type or a bad lag; ids are looked up by the schedule.
std::vector<Link> read_links(const Json& after, const std::string& task_name);
// A signed duration: "-2d", "+1wd", "3w", or an integer (days). Throws Error when it is none.
Duration read_lag(const Json& value);
// A task's deadline in the plan's date format; fails naming the task.
Date read_deadline(const Json& value, const std::string& date_format, const std::string& task_name);

// Why a progress value cannot be read (`"abc" is not a number ...`), or nothing when it can.
std::optional<std::string> progress_problem(const Json& value);
// A task's progress: a number from 0 to 100, or a text such as "40%" or "40". Fails naming
// the task and the key.
double read_progress(const Json& value, const std::string& task_name);
// The same as the model keeps it: a progress that cannot be read gives nothing, with the
// message of the outputs that show it in `error`.
std::optional<double> read_task_progress(const Json& value, const std::string& task_name,
                                         std::string& error);

// The top-level status_date: a text in the plan's date format, or "today" in any letter case.
Date read_status_date(const Json& value, const std::string& date_format);

}  // namespace quorvane::reading
