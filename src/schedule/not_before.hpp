// not_before alone: each task starts on the end of the one it names, settled in the order
// the plan's passes have always given (a task placed on a parent's end keeps it when a later
// pass lengthens the parent).
#pragma once

#include <string>
#include <unordered_map>

#include "schedule/plan_state.hpp"

namespace quorvane::schedule {

// Task ids (TaskId::key) to positions in pre-order; a later task replaces an
// earlier one with the same id.
using IdIndex = std::unordered_map<std::string, std::uint32_t>;

// Sets the start (and, with a duration, the end and a milestone's day) of each task marked in
// `scope` whose reference gains an end; fails on an unknown id. Tasks whose reference never
// gains an end here are left as they are.
void resolve_not_before(PlanState& state, const IdIndex& by_id, const std::vector<char>& scope);

// The messages of a not_before that names no task and of one that never resolves.
std::string unknown_not_before(const Task& task);
std::string unresolved_not_before(const Task& task);

}  // namespace quorvane::schedule
