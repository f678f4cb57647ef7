// Links between tasks: the forward pass that settles the dates of linked tasks, and the
// backward pass that gives every task its late dates, float and critical flag.
//
// The network is built once per plan. Each task stands in it twice: its "in" side gathers
// what its links and its parent's links allow, its "out" side holds its dates (a parent's
// come from its children). One topological order over both sides (Kahn's algorithm) serves
// the forward pass and, read backwards, the backward pass: linear in tasks plus links.
#pragma once

#include "schedule/not_before.hpp"
#include "schedule/plan_state.hpp"

namespace quorvane::schedule {

// Settles the dates of the plan's tasks and fills every dated task's analysis and the slack
// of its links. A not_before alone keeps its one-pass order wherever no link bounds its
// task. Fails on unknown ids, links between a task and its own parent or subtask, cycles
// (naming the loop) and not_before chains that never resolve.
void schedule_links(PlanState& state, const IdIndex& by_id);

// The short name of a link type: "FS", "SS", "FF" or "SF".
const char* link_type_name(LinkType type);

}  // namespace quorvane::schedule
