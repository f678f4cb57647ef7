// The compare table: planned against actual rows with an Offset column; drawn or as CSV.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/compare_rows.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"

namespace quorvane::render {

// The task table's filters and messages, with the row's task (actual side first) deciding
// whether it is a milestone.
std::vector<CompareRow> _filter_compare_rows_for_table(const std::vector<CompareRow>& rows,
                                                       bool milestones_only, bool no_milestones);

// False for nothing, null, empty text, an empty array or object (and no child tasks);
// false and 0 are values.
bool _has_table_value(const FieldValue& value);

// The actual task's column value, else the planned task's; none for the text columns.
std::optional<ColumnValue> _compare_table_numeric_value(const CompareRow& row,
                                                        const ColumnRecord& column);
std::string _compare_row_table_cell(const CompareRow& row, const ColumnRecord& column);

// Whole days from effective start to effective end; 0 when either is missing.
long _task_duration_days(const ScheduledTask& task);
// "0d", "+3d", "-2w", "+1mo", "+2y": the largest of years (365), months (30) and weeks (7)
// that divides the number evenly.
std::string _format_signed_days(long days);
// "Removed", "Added", the shift of a milestone's date, or the change of a task's length.
std::string _format_compare_offset(const CompareRow& row);

// The whole CSV text: header, one line per row, and the footer when one exists.
// The compare table's columns for these rows (an id column settled by both sides' ids).
std::vector<ColumnRecord> compare_table_columns(const std::vector<CompareRow>& rows,
                                                const ResolvedStyle& style);
std::string compare_table_csv(const std::vector<CompareRow>& rows, const ResolvedStyle& style);
void _write_compare_table_csv(const std::vector<CompareRow>& rows, const std::string& output_path,
                              const ResolvedStyle& style);
// The drawn table as a scene, under the planned style, without writing anything.
plot::Figure build_compare_table_figure(const std::vector<CompareRow>& rows,
                                        const ChartConfig& planned, const ChartConfig& actual,
                                        const ResolvedStyle& style);
plot::Figure build_compare_table_figure(const std::vector<CompareRow>& rows,
                                        const ChartConfig& planned, const ChartConfig& actual);

}  // namespace quorvane::render
