// The description reader: JSON into the model, with durations and scheduling applied.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/style_keys.hpp"
#include "quorvane/models.hpp"

namespace quorvane::detail {

// The keys the reader takes from a task object; every other key goes to the task's fields.
inline constexpr std::array<std::string_view, 14> KNOWN_TASK_KEYS = {
    "id",     "end",      "bold",     "date",      "name",       "color",       "start",
    "marker", "children", "duration", "milestone", "not_before", "description", "marker_size"};
// The keys the reader takes from the top level; others are ignored (such as "$schema").
inline constexpr std::array<std::string_view, 8> TOP_LEVEL_KEYS = {
    "dateformat", "date_format", "start", "end", "title", "style", "tasks", "arrows"};
// The keys the reader takes from an arrow object; others are ignored.
inline constexpr std::array<std::string_view, 4> ARROW_KEYS = {"from", "to", "color", "label"};

// Reads a date value (which must be a text) with the description's format.
Date _parse_date(const Json& value, const std::string& fmt);
Style _parse_style(const Json& data);
Task _parse_task(const Json& data, const std::string& date_format, int depth);

// Every task in pre-order, and the id map (keys from support::id_key; a later task in
// pre-order replaces an earlier one with the same id).
using TaskIdMap = std::unordered_map<std::string, Task*>;
void _collect_tasks(std::vector<Task>& tasks, std::vector<Task*>& collected, TaskIdMap& mapping);

}  // namespace quorvane::detail
