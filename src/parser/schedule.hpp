// Durations and not_before scheduling.
#pragma once

#include <string>
#include <vector>

#include "parser/parser.hpp"
#include "quorvane/models.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::detail {

using quorvane::Duration;
using quorvane::DurationUnit;

// The duration grammar: "14", "14d", "2 weeks", "3M", "1y", "5wd" (whole text, any letter case).
extern const std::string DURATION_RE;

Duration _parse_duration(const Json& spec);
// Working days count on `calendar`; the other units ignore it.
Date _apply_duration(const Date& start, const std::string& spec,
                     const schedule::WorkCalendar& calendar = schedule::WorkCalendar{});
// `start` moved by a signed count of the duration's unit (months and years clamp the day).
Date _shift(const Date& start, const Duration& duration, const schedule::WorkCalendar& calendar);

// Sets start, end and milestone_date of the tasks that carry not_before; fails on unknown
// ids and on chains that never resolve.
// Durations in working days count on `calendar`.
void _resolve_not_before(const std::vector<Task*>& all_tasks, const TaskIdMap& all_tasks_by_id,
                         const schedule::WorkCalendar& calendar = schedule::WorkCalendar{});

}  // namespace quorvane::detail
