// The computed columns of a status report: percent_complete and finish on every table, and
// planned_start, planned_end, start_slip and end_slip on compare tables. The column table
// (table_columns.cpp) names them; here is what they show.
#pragma once

#include <optional>
#include <string>

#include "quorvane/models.hpp"
#include "render/compare_rows.hpp"
#include "render/table_columns.hpp"

namespace quorvane::render {

// "40%", rolled up for parents; fails on a progress that cannot be read.
FieldValue percent_complete_value(const Task& task, const ScheduledTask& dates);
// The last working day.
FieldValue finish_value(const Task& task, const ScheduledTask& dates);

// The planned dates, and the shift from the planned to the actual date written like the
// Offset column; empty where a side is missing.
std::string planned_start_cell(const Row* planned, const Row* actual);
std::string planned_end_cell(const Row* planned, const Row* actual);
std::string start_slip_cell(const Row* planned, const Row* actual);
std::string end_slip_cell(const Row* planned, const Row* actual);

// The cell of a compare column that sets the two plans side by side. Nothing for other
// columns, or when a task of the row has its own field of that name.
std::optional<std::string> compare_status_cell(const CompareRow& row, const ColumnRecord& column);

}  // namespace quorvane::render
