// Table columns and the text of each body cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quorvane/models.hpp"
#include "render/numeric.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/text.hpp"
#include "support/decimal.hpp"

namespace quorvane::render {

// How a column gathers a parent's value from its subtree.
enum class RollupKind { sum };

// A task's value for a column: nothing, a JSON value, a date, or the list of child tasks.
using FieldValue = std::variant<std::monostate, Json, Date, const std::vector<Task>*>;

// What a column shows, known once its field name is read.
enum class ColumnKind : std::uint8_t {
    outline,      // "task": the row's outline number
    name,         // the task's name (compare tables: the name with its side marked)
    description,  // the task's description (compare tables: of either side)
    offset,       // compare tables: the change between the plans; task tables: a field as text
    record,       // a member of the task record: id, start, end, duration_spec, ...
    computed,     // worked out by the scheduler: working_days, early_start, ..., finish
    status_text,  // percent_complete: a text such as "40%", never read as an amount
    compare,      // planned_start, ..., end_slip: the two plans side by side, compare tables only
    extra,        // any other name: the task's own field of that name
};

// One known column. For computed, status_text and compare columns a task's own field of the
// same name wins over the computed value.
struct ColumnDef {
    std::string_view field;
    ColumnKind kind;
    std::string_view title;  // empty: the field name title-cased, underscores as spaces
    FieldValue (*task_value)(const Task&, const ScheduledTask&) = nullptr;
    // Compare columns: the cell of a row from its planned and actual row (either may be
    // missing).
    std::string (*compare_cell)(const Row* planned, const Row* actual) = nullptr;
};

// The known column of a field name, or nothing for a task's extra field.
const ColumnDef* find_column(std::string_view field);

struct ColumnRecord {
    std::string field;  // looked up on each task, case-sensitively
    std::string title;
    std::optional<RollupKind> rollup{};  // none: each task shows its own value
    bool total = false;
    std::optional<std::int64_t> total_level{};
    support::Decimal display_factor{1};
    const ColumnDef* def = nullptr;  // from find_column(field); make_column sets both
    // The entry's "kind": "text" shows every value as written; "amount" reads texts such as
    // "12 h" as amounts. Unset: amounts, except an id column where no shown task's id is a
    // number (settle_id_columns).
    std::optional<bool> as_written{};

    ColumnKind kind() const { return def != nullptr ? def->kind : ColumnKind::extra; }
    // Whether the column reads its values as amounts (aligned, summed, formatted).
    bool reads_amounts() const;
};

// A column of `field` with its default title.
ColumnRecord make_column(std::string field);

// The sum of a field over a task's subtree, with the merged format of everything summed.
struct RollupValue {
    support::Decimal amount;
    NumericFormat spec;
};

// A task's value in a numeric column: a rollup for rollup columns, else its own value.
using ColumnValue = std::variant<RollupValue, NumericValue>;
NumericFormat format_of(const ColumnValue& value);
const support::Decimal& amount_of(const ColumnValue& value);

std::string _default_table_title(const std::string& field);
// The style's table_columns checked and turned into records (task, name, description when
// not set). include_offset appends an "offset" column when none is listed.
std::vector<ColumnRecord> _resolve_table_columns(const ResolvedStyle& style,
                                                 bool include_offset = false);

// An id column without a "kind" shows its ids as written unless one of `tasks` has a number
// id: codes such as "t00" stay as typed, numbers keep reading as amounts.
void settle_id_columns(std::vector<ColumnRecord>& columns, const std::vector<const Task*>& tasks);

// A task's value for a column: its record's members by name, else its extra fields, else a
// computed column (working_days, the float columns, the status columns).
FieldValue _task_field_value(const Task& task, const ScheduledTask& dates,
                             const std::string& field);
FieldValue column_value(const Task& task, const ScheduledTask& dates, const ColumnRecord& column);
// Cell text of a raw value: ISO dates, true/false, compact JSON for arrays and objects.
std::string _format_table_value(const FieldValue& value);
std::optional<RollupValue> _task_rollup_value(const Task& task, const Schedule& schedule,
                                              const std::string& field);
std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const Schedule& schedule,
                                                     const ColumnRecord& column);
// The same with the task's schedule at hand (a row's); rolled-up columns read the subtree's.
std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const ScheduledTask& dates,
                                                     const Schedule& schedule,
                                                     const ColumnRecord& column);
std::string _display_numeric_table_value(const ColumnValue& value, const ColumnRecord& column);
std::string _row_table_cell(const Row& row, const ColumnRecord& column);
// True for the columns that never carry a number.
bool is_text_column(ColumnKind kind);
// True for the task and name columns, bold where the row's label is.
bool is_label_column(ColumnKind kind);

}  // namespace quorvane::render
