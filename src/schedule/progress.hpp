// Progress and the status date: rolling progress up to parents by working days, each task's
// finish, and what its dates expect by the status date.
#pragma once

#include <optional>
#include <string>

#include "quorvane/schedule.hpp"
#include "schedule/plan_state.hpp"

namespace quorvane::schedule {

// Fills every task's status (children before parents): own progress (a bad one is kept as
// its message), parents' roll-ups weighted by working days, the finish, and with a status
// date the expected progress and the working days behind it. Effective dates and working
// days must be settled.
void settle_status(PlanState& state, const std::optional<Date>& status_date);

// The task's progress for an output that draws or prints it; fails with the message of a
// progress that could not be read.
const std::optional<double>& progress_of(const ScheduledTask& task);

// "40%": a progress rounded to a whole percent, halves up.
std::string percent_text(double progress);

// What --date-line status says when the plan has no status date.
std::string missing_status_date_message();

// --check: a task behind what its dates expect (behind_days set), and a progress that cannot
// be read.
std::string behind_message(const ScheduledTask& task, const Date& status_date);
std::string unreadable_progress_message(const std::string& problem);

}  // namespace quorvane::schedule
