// Table columns and the text of each body cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quorvane/models.hpp"
#include "render/numeric.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/text.hpp"
#include "support/decimal.hpp"

namespace quorvane::detail {

// How a column gathers a parent's value from its subtree.
enum class RollupKind { sum };

struct ColumnRecord {
    std::string field;  // looked up on each task, case-sensitively
    std::string title;
    std::optional<RollupKind> rollup{};  // none: each task shows its own value
    bool total = false;
    std::optional<std::int64_t> total_level{};
    support::Decimal display_factor{1};
};

// The sum of a field over a task's subtree, with the merged format of everything summed.
struct RollupValue {
    support::Decimal amount;
    NumericFormat spec;
};

// A task's value in a numeric column: a rollup for rollup columns, else its own value.
using ColumnValue = std::variant<RollupValue, NumericValue>;
NumericFormat format_of(const ColumnValue& value);
const support::Decimal& amount_of(const ColumnValue& value);

// What a field names on a task: nothing, a JSON value, a date, or the list of child tasks.
using FieldValue = std::variant<std::monostate, Json, Date, const std::vector<Task>*>;

std::string _default_table_title(const std::string& field);
// The style's table_columns checked and turned into records (task, name, description when
// not set). include_offset appends an "offset" column when none is listed.
std::vector<ColumnRecord> _resolve_table_columns(const ResolvedStyle& style,
                                                 bool include_offset = false);

// A task's value for a column: its model fields by name, else its extra fields, else a
// computed column (working_days).
FieldValue _task_field_value(const Task& task, const std::string& field);
// Cell text of a raw value: ISO dates, true/false, compact JSON for arrays and objects.
std::string _format_table_value(const FieldValue& value);
std::optional<RollupValue> _task_rollup_value(const Task& task, const std::string& field);
std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const ColumnRecord& column);
std::string _display_numeric_table_value(const ColumnValue& value, const ColumnRecord& column);
std::string _row_table_cell(const Row& row, const ColumnRecord& column);
// Bold for the task and name cells of bold tasks and (with bold_tasks) top-level rows.
FontSetting _table_cell_font_props(const Task& task, int depth, const std::string& field,
                                   const ResolvedStyle& style, const FontSetting& normal,
                                   const FontSetting& bold);

// True for the columns that never carry a number.
bool is_text_column(const std::string& field);

}  // namespace quorvane::detail
