// The computed columns of a status report: percent_complete and finish on every table, and
// planned_start, planned_end, start_slip and end_slip on compare tables.
#pragma once

#include <optional>
#include <string>

#include "quorvane/models.hpp"
#include "render/compare_rows.hpp"
#include "render/table_columns.hpp"

namespace quorvane::detail {

// percent_complete ("40%", rolled up for parents; fails on a progress that cannot be read)
// and finish (the last working day); nothing for any other field.
FieldValue status_value(const Task& task, const std::string& field);

// True where a cell shows the computed percent_complete: a text as it is ("40%"), never
// read as an amount and written again.
bool is_status_text(const Task& task, const std::string& field);

// The cell of a compare column that sets the two plans side by side: the planned dates, and
// the shift from the planned to the actual date written like the Offset column. Nothing for
// other fields, or when a task of the row has its own field of that name.
std::optional<std::string> compare_status_cell(const CompareRow& row, const std::string& field);

}  // namespace quorvane::detail
