// Checking a plan without drawing it: mistakes that the reader accepts and the outputs draw
// without a word (typos in keys, tasks without bars, broken dependencies, duplicate ids, arrows
// to nowhere, totals that vanish, crowded tick labels) and values that would fail an output.
// Each finding says where it is by JSON path and task name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/error.hpp"
#include "quorvane/models.hpp"
#include "quorvane/schedule.hpp"

namespace quorvane::check {

struct Finding {
    std::string where;  // tasks[3].children[1] "Frontend", style.major_tick, arrows[0], top level
    std::string what;
};

// A plan read as rendering reads it, with what checking it found.
struct CheckedPlan {
    ChartConfig config;
    std::vector<Finding> findings;
    Schedule schedule;  // of config
};

// What the command line hands the outputs, so that a check sees what they would see.
struct CheckOptions {
    std::string burn_field{};       // as given; empty: not given, "cost" is checked when used
    std::string date_line{};        // as given; empty: none
    std::string date_line_color{};  // as given; empty: not given
    // Reads --date-line as the outputs do, in the plan's date format; may throw.
    std::function<Date(const std::string& text, const std::string& date_format)> read_date_line{};
};

// Reads the file at `path` exactly as load_chart does (same failures, FileNotFoundError
// included), then checks it.
CheckedPlan check_file(const std::string& path, const CheckOptions& options = {});
// The same for the text of a description (holiday files found in `base_folder`).
CheckedPlan check_text(const std::string& text, const std::string& base_folder,
                       const CheckOptions& options = {});

// The findings of a decoded description `data` and the model read from it, in the order of
// the file: top-level findings first, then by where they stand in the description.
std::vector<Finding> check_plan(const Json& data, const ChartConfig& config,
                                const CheckOptions& options = {});
// The same with the plan's schedule given.
std::vector<Finding> check_plan(const Json& data, const ChartConfig& config,
                                const Schedule& schedule, const CheckOptions& options = {});

// Findings of the compare matching, about the actual plan: tasks that match nothing although a
// planned task has the same name, and tasks that share one compare key. `planned_name` names
// the planned file in the messages. When `steps` is given, the keys built and the names looked
// up are added to it.
std::vector<Finding> check_matching(const ChartConfig& planned, const ChartConfig& actual,
                                    const std::string& planned_name,
                                    std::uint64_t* steps = nullptr);
// The same with each plan's schedule given.
std::vector<Finding> check_matching(const ChartConfig& planned, const Schedule& planned_schedule,
                                    const ChartConfig& actual, const Schedule& actual_schedule,
                                    const std::string& planned_name,
                                    std::uint64_t* steps = nullptr);

// A failure to read a plan as a finding: where the reader placed it (a task's path and name,
// an arrow, "top level") and, unless the message names it already, the key. Nothing for a
// failure the reader could not place.
std::optional<Finding> reading_finding(const Error& error);

// "2 warnings", "1 warning", "no problems found".
std::string summary(std::size_t findings);
// After a failed read, whose findings each stop the plan from being read: "2 errors".
std::string error_summary(std::size_t errors);

}  // namespace quorvane::check
