// Links between tasks: reading `after` and `deadline`, the forward pass that settles the dates
// of linked tasks, and the backward pass that gives every task its late dates, float and
// critical flag.
//
// The network is built once per plan. Each task stands in it twice: its "in" side gathers
// what its links and its parent's links allow, its "out" side holds its dates (a parent's
// come from its children). One topological order over both sides (Kahn's algorithm) serves
// the forward pass and, read backwards, the backward pass: linear in tasks plus links.
#pragma once

#include <string>
#include <vector>

#include "parser/parser.hpp"
#include "quorvane/models.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::schedule {

// The entries of a task's `after`: ids, or objects with task, type (FS, SS, FF, SF in any
// letter case) and a signed lag. Fails naming the task on an entry of the wrong shape, an
// unknown type or a bad lag; ids are looked up later.
std::vector<Link> read_links(const Json& after, const std::string& task_name);
// A signed duration: "-2d", "+1wd", "3w", or an integer (days). Throws Error when it is none.
Duration read_lag(const Json& value);
// A task's deadline in the plan's date format; fails naming the task.
Date read_deadline(const Json& value, const std::string& date_format, const std::string& task_name);

// Settles the dates of the plan's tasks (`all_tasks` in pre-order, ids as the reader maps
// them) and fills every dated task's analysis. A plan without links keeps the one-pass
// not_before scheduling. Fails on unknown ids, links between a task and its own parent or
// subtask, and cycles (naming the loop).
void schedule_plan(const std::vector<Task*>& all_tasks, const detail::TaskIdMap& by_id,
                   const WorkCalendar& calendar);

// The short name of a link type: "FS", "SS", "FF" or "SF".
const char* link_type_name(LinkType type);

}  // namespace quorvane::schedule
