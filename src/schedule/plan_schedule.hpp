// The planning stage as one call: a plan's schedule on a given working calendar.
#pragma once

#include "quorvane/schedule.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::schedule {

// schedule_plan on `calendar` instead of the plan's own; failures keep their kind.
Schedule schedule_on(const ChartConfig& plan, const WorkCalendar& calendar);

}  // namespace quorvane::schedule
