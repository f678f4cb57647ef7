// The description reader: JSON into the model, with durations and scheduling applied.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "quorvane/models.hpp"

namespace quorvane::detail {

// Reads a date value (which must be a text) with the description's format.
Date _parse_date(const Json& value, const std::string& fmt);
Style _parse_style(const Json& data);
Task _parse_task(const Json& data, const std::string& date_format, int depth);

// Every task in pre-order, and the id map (keys from support::id_key; a later task in
// pre-order replaces an earlier one with the same id).
using TaskIdMap = std::unordered_map<std::string, Task*>;
void _collect_tasks(std::vector<Task>& tasks, std::vector<Task*>& collected, TaskIdMap& mapping);

}  // namespace quorvane::detail
