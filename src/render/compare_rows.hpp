// Planned and actual rows matched into one ordered list: matched, removed and added rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "quorvane/schedule.hpp"
#include "render/rows.hpp"

namespace quorvane::render {

// One merged row: the planned side, the actual side, or both (never neither).
struct CompareRow {
    std::optional<Row> planned{};
    std::optional<Row> actual{};
    int depth = 0;               // of the actual row when there is one, else of the planned row
    int row_index = 0;           // position in the merged list
    std::string number{};        // the planned row's number when there is one
    const Task* task = nullptr;  // the actual task when there is one, else the planned task
    std::string label{};         // as the label pane shows it, under the planned plan's style
    bool bold = false;

    // Fails with "compare row requires planned and/or actual data" when both are absent.
    explicit CompareRow(std::optional<Row> planned = std::nullopt,
                        std::optional<Row> actual = std::nullopt, int row_index = 0);

    // The actual description when it is not empty, else the planned one (or empty).
    std::string description() const;
    bool is_removed() const { return planned && !actual; }
    bool is_added() const { return actual && !planned; }
};

// "id:" and the id's text form when the task has a truthy id; else "path:" and the names
// from the top-level task down, joined by U+001F.
std::string _compare_key(const Row& row);

// A run of equal keys: planned[planned + k] == actual[actual + k] for k below size.
struct MatchingBlock {
    std::size_t planned = 0;
    std::size_t actual = 0;
    std::size_t size = 0;
};

// The matching runs of two key sequences (interned keys; a negative key matches nothing),
// in order: the longest run of the window, earliest in planned and then in actual, and the
// same again before and after it. When `steps` is given, the lookups made are added to it.
std::vector<MatchingBlock> _matching_blocks(const std::vector<int>& planned,
                                            const std::vector<int>& actual,
                                            std::uint64_t* steps = nullptr);

// Aligns the two key sequences by longest matching blocks: what lies between matched runs
// becomes removed rows (first) and added rows (after them).
std::vector<CompareRow> _merge_compare_rows(const std::vector<Row>& planned_rows,
                                            const std::vector<Row>& actual_rows);

// Both plans flattened under their own styles down to render_depth (0: all) and merged. The
// rows point into the plans and their schedules.
// Fails with "render_depth must be >= 0" and, when neither plan has a row, "No tasks to
// render.".
std::vector<CompareRow> _prepare_compare_rows(const ChartConfig& planned,
                                              const Schedule& planned_schedule,
                                              const ChartConfig& actual,
                                              const Schedule& actual_schedule, int render_depth);
// The same with the planned plan's style resolved already.
std::vector<CompareRow> _prepare_compare_rows(const ChartConfig& planned,
                                              const Schedule& planned_schedule,
                                              const ResolvedStyle& planned_style,
                                              const ChartConfig& actual,
                                              const Schedule& actual_schedule, int render_depth);

// The task's name; an added row's in parentheses.
std::string _compare_display_name(const CompareRow& row);

// "Plan vs Actual" when both trimmed titles are set and differ; else the one that is set.
std::string _compare_title(const ChartConfig& planned, const ChartConfig& actual);

}  // namespace quorvane::render
