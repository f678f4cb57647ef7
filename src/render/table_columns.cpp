#include "render/table_columns.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "quorvane/quorvane.hpp"
#include "render/status_columns.hpp"
#include "render/style.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::detail {
namespace {

constexpr std::array<std::pair<const char*, const char*>, 11> DEFAULT_TITLES = {{
    {"task", "Task"},
    {"name", "Name"},
    {"description", "Description"},
    {"id", "ID"},
    {"not_before", "Not Before"},
    {"effective_start", "Effective Start"},
    {"effective_end", "Effective End"},
    {"milestone_date", "Date"},
    {"date", "Date"},
    {"offset", "Offset"},
    {"percent_complete", "% Complete"},
}};

ColumnRecord text_entry(const std::string& raw) {
    std::string field = support::strip(raw);
    if (field.empty())
        throw Error("style.table_columns cannot contain blank field names");
    return ColumnRecord{.field = field, .title = _default_table_title(field)};
}

ColumnRecord object_entry(const Json& entry) {
    ColumnRecord column;
    auto member = [&](const char* key) -> const Json* {
        auto found = entry.find(key);
        return found == entry.end() ? nullptr : &*found;
    };
    const Json* field = member("field");
    column.field = support::strip(field != nullptr ? support::text_form(*field) : "");
    if (column.field.empty()) {
        throw Error("style.table_columns object entries require a non-empty 'field'");
    }
    const Json* title = member("title");
    column.title =
        title != nullptr ? support::text_form(*title) : _default_table_title(column.field);
    if (const Json* rollup = member("rollup")) {
        if (rollup->is_boolean() && rollup->get<bool>()) {
            column.rollup = RollupKind::sum;
        } else if (rollup->is_string() && rollup->get<std::string>() == "sum") {
            column.rollup = RollupKind::sum;
        } else if (!rollup->is_null() && !(rollup->is_boolean() && !rollup->get<bool>())) {
            throw Error("style.table_columns rollup must be 'sum' or true when provided");
        }
    }
    if (const Json* level = member("total_level"); level != nullptr && !level->is_null()) {
        bool whole = level->is_number_unsigned() ||
                     (level->is_number_integer() && level->get<std::int64_t>() >= 0);
        if (!whole)
            throw Error("style.table_columns total_level must be a non-negative integer");
        column.total_level = level->is_number_unsigned()
                                 ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                       level->get<std::uint64_t>(), INT64_MAX))
                                 : level->get<std::int64_t>();
    }
    const Json* factor = member("display_factor");
    column.display_factor = _coerce_display_factor(factor != nullptr ? *factor : Json());
    if (const Json* total = member("total"))
        column.total = support::truthy(*total);
    return column;
}

FieldValue of_date(const std::optional<Date>& d) {
    if (d)
        return *d;
    return std::monostate{};
}

FieldValue of_json(const Json& value) {
    if (value.is_null())
        return std::monostate{};
    return value;
}

// The columns that the links and deadlines compute; a task's own field of the same name wins.
FieldValue analysis_value(const Task& task, const std::string& field) {
    const TaskAnalysis& a = task.analysis;
    if (field == "early_start")
        return of_date(a.early_start);
    if (field == "early_finish")
        return of_date(a.early_finish);
    if (field == "late_start")
        return of_date(a.late_start);
    if (field == "late_finish")
        return of_date(a.late_finish);
    if (field == "total_float")
        return a.total_float ? FieldValue(Json(*a.total_float)) : std::monostate{};
    if (field == "free_float")
        return a.free_float ? FieldValue(Json(*a.free_float)) : std::monostate{};
    if (field == "critical")
        return a.total_float ? FieldValue(Json(a.critical)) : std::monostate{};
    return status_value(task, field);
}

template <class T>
FieldValue of_optional(const std::optional<T>& value) {
    if (value)
        return Json(*value);
    return std::monostate{};
}

}  // namespace

NumericFormat format_of(const ColumnValue& value) {
    if (const auto* rollup = std::get_if<RollupValue>(&value))
        return rollup->spec;
    return std::get<NumericValue>(value).format();
}

const support::Decimal& amount_of(const ColumnValue& value) {
    if (const auto* rollup = std::get_if<RollupValue>(&value))
        return rollup->amount;
    return std::get<NumericValue>(value).amount;
}

bool is_text_column(const std::string& field) {
    return field == "task" || field == "name" || field == "description" || field == "offset";
}

std::string _default_table_title(const std::string& field) {
    for (const auto& [key, title] : DEFAULT_TITLES) {
        if (field == key)
            return title;
    }
    std::string spaced = field;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return support::title_case(spaced);
}

std::vector<ColumnRecord> _resolve_table_columns(const ResolvedStyle& style, bool include_offset) {
    Json raw = support::truthy(style.table_columns) ? style.table_columns
                                                    : Json::array({"task", "name", "description"});
    if (!raw.is_array()) {
        throw Error("style.table_columns must be a list of columns");
    }
    std::vector<ColumnRecord> columns;
    for (const Json& entry : raw) {
        if (entry.is_string()) {
            columns.push_back(text_entry(entry.get<std::string>()));
        } else if (entry.is_object()) {
            columns.push_back(object_entry(entry));
        } else {
            throw Error("style.table_columns entries must be strings or objects with 'field'");
        }
    }
    if (include_offset && std::none_of(columns.begin(), columns.end(),
                                       [](const ColumnRecord& c) { return c.field == "offset"; })) {
        columns.push_back(ColumnRecord{.field = "offset", .title = "Offset"});
    }
    return columns;
}

FieldValue _task_field_value(const Task& task, const std::string& field) {
    if (field == "date" || field == "milestone_date")
        return of_date(task.milestone_date);
    if (field == "name")
        return Json(task.name);
    if (field == "description")
        return Json(task.description);
    if (field == "id")
        return of_json(task.id);
    if (field == "start")
        return of_date(task.start);
    if (field == "end")
        return of_date(task.end);
    if (field == "color")
        return of_json(task.color);
    if (field == "milestone")
        return Json(task.milestone);
    if (field == "children")
        return &task.children;
    if (field == "not_before")
        return of_json(task.not_before);
    if (field == "duration_spec")
        return of_optional(task.duration_spec);
    if (field == "marker_size")
        return of_optional(task.marker_size);
    if (field == "marker")
        return of_optional(task.marker);
    if (field == "bold")
        return Json(task.bold);
    if (field == "fields")
        return task.fields;
    if (field == "effective_start")
        return of_date(task.effective_start());
    if (field == "effective_end")
        return of_date(task.effective_end());
    if (field == "is_parent")
        return Json(task.is_parent());
    auto found = task.fields.find(field);
    if (found != task.fields.end())
        return of_json(*found);
    // Computed columns: a task's own field of the same name, above, wins.
    if (field == "working_days" && task.working_days)
        return Json(*task.working_days);
    return analysis_value(task, field);
}

std::string _format_table_value(const FieldValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return "";
    if (const auto* d = std::get_if<Date>(&value))
        return support::iso_date(*d);
    if (const auto* tasks = std::get_if<const std::vector<Task>*>(&value)) {
        if ((*tasks)->empty())
            return "[]";
        throw Error("child tasks cannot be shown as cell text; use a field of the tasks instead");
    }
    const Json& json = std::get<Json>(value);
    if (json.is_boolean())
        return json.get<bool>() ? "true" : "false";
    if (json.is_array() || json.is_object())
        return support::compact_json(json);
    return support::text_form(json);
}

std::optional<RollupValue> _task_rollup_value(const Task& task, const std::string& field) {
    support::Decimal sum;
    std::vector<NumericFormat> formats;
    FieldValue own = _task_field_value(task, field);
    if (const auto* json = std::get_if<Json>(&own)) {
        if (auto value = _parse_numeric_table_value(*json)) {
            sum += _readable_amount(*value, task, field).amount;
            formats.push_back(value->format());
        }
    }
    for (const Task& child : task.children) {
        if (auto value = _task_rollup_value(child, field)) {
            sum += value->amount;
            formats.push_back(value->spec);
        }
    }
    auto merged = _merge_numeric_specs(formats);
    if (!merged)
        return std::nullopt;
    return RollupValue{sum, *merged};
}

std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const ColumnRecord& column) {
    if (is_text_column(column.field) || is_status_text(task, column.field))
        return std::nullopt;
    if (column.rollup == RollupKind::sum) {
        if (auto rollup = _task_rollup_value(task, column.field))
            return ColumnValue{*rollup};
        return std::nullopt;
    }
    FieldValue own = _task_field_value(task, column.field);
    if (const auto* json = std::get_if<Json>(&own)) {
        if (auto value = _parse_numeric_table_value(*json))
            return ColumnValue{_readable_amount(*value, task, column.field)};
    }
    return std::nullopt;
}

std::string _display_numeric_table_value(const ColumnValue& value, const ColumnRecord& column) {
    return _format_numeric_display(amount_of(value), format_of(value), column.display_factor);
}

std::string _row_table_cell(const Row& row, const ColumnRecord& column) {
    if (column.field == "task")
        return outline_label(row.number);
    if (column.field == "name")
        return row.task->name;
    if (auto value = _task_table_numeric_value(*row.task, column)) {
        return _display_numeric_table_value(*value, column);
    }
    return _format_table_value(_task_field_value(*row.task, column.field));
}

FontSetting _table_cell_font_props(const Task& task, int depth, const std::string& field,
                                   const ResolvedStyle& style, const FontSetting& normal,
                                   const FontSetting& bold) {
    if (field != "task" && field != "name")
        return normal;
    if (row_label_bold(task, depth, style))
        return bold;
    return normal;
}

}  // namespace quorvane::detail
