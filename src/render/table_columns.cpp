/*
 * Turns the style's table_columns entries into column records and works out the text of each
 * task-table body cell. Each field name is matched against the COLUMNS table: a known name brings
 * its kind, default title and value reader, and any other name reads the task's own fields. A cell
 * is the outline label or the name for label columns. Otherwise the column is tried as an amount,
 * either the task's own parsed value or a sum over its subtree. Failing that, the raw value is
 * formatted as text. Call settle_id_columns on the resolved records before rendering, so that id
 * columns know whether to read their ids as amounts.
 */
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

namespace quorvane::render {
namespace {

// Padding is stripped before the blank check, so an entry of only spaces fails as blank instead of
// becoming a column with an empty name.
ColumnRecord text_entry(const std::string& raw) {
    std::string field = support::strip(raw);
    if (field.empty())
        throw Error("style.table_columns cannot contain blank field names");
    return make_column(field);
}

// Checks every optional member of an object entry and fails fast on a bad one. A missing member,
// or one that is null, keeps the default that make_column gave.
ColumnRecord object_entry(const Json& entry) {
    auto member = [&](const char* key) -> const Json* {
        auto found = entry.find(key);
        return found == entry.end() ? nullptr : &*found;
    };
    const Json* field = member("field");
    // A non-string field such as 5 is turned into its text form before stripping. An absent field
    // becomes "" and is rejected just below.
    ColumnRecord column =
        make_column(support::strip(field != nullptr ? support::text_form(*field) : ""));
    if (column.field.empty()) {
        throw Error("style.table_columns object entries require a non-empty 'field'");
    }
    if (const Json* title = member("title"))
        column.title = support::text_form(*title);
    // true and "sum" both select summing. null and false leave rollup unset. Any other value, such
    // as "avg" or 1, throws.
    if (const Json* rollup = member("rollup")) {
        if (rollup->is_boolean() && rollup->get<bool>()) {
            column.rollup = RollupKind::sum;
        } else if (rollup->is_string() && rollup->get<std::string>() == "sum") {
            column.rollup = RollupKind::sum;
        } else if (!rollup->is_null() && !(rollup->is_boolean() && !rollup->get<bool>())) {
            throw Error("style.table_columns rollup must be 'sum' or true when provided");
        }
    }
    // Both signed and unsigned JSON integers are accepted when non-negative. An unsigned value
    // above INT64_MAX is clamped rather than wrapped, so 2^64-1 becomes INT64_MAX.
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
    // The coercer is called even when the member is absent, passing a null Json, so its handling
    // of a missing factor applies.
    column.display_factor = _coerce_display_factor(factor != nullptr ? *factor : Json());
    if (const Json* total = member("total"))
        column.total = support::truthy(*total);
    if (const Json* kind = member("kind"); kind != nullptr && !kind->is_null()) {
        // Matching ignores case and padding, so " Amount " passes. A non-string kind becomes ""
        // and fails with its quoted form in the message.
        std::string word =
            kind->is_string() ? support::to_lower(support::strip(kind->get<std::string>())) : "";
        if (word != "text" && word != "amount") {
            throw Error("style.table_columns kind must be 'text' or 'amount', not " +
                        support::quoted_form(*kind));
        }
        // "amount" stores false rather than leaving the field unset. settle_id_columns skips any
        // column whose as_written is already set, so an explicit kind overrides the id heuristic.
        column.as_written = word == "text";
    }
    return column;
}

FieldValue of_date(const std::optional<Date>& d) {
    if (d)
        return *d;
    return std::monostate{};
}

// An id as the file gave it: a text, or the value its JSON form reads back to.
FieldValue of_id(const TaskId& id) {
    // An empty id yields no value, so its cell is blank.
    if (id.empty())
        return std::monostate{};
    if (id.is_text())
        return Json(std::string(id.text()));
    // A non-text id is parsed as JSON text, so an id kept as "7" comes back as the number 7 and
    // can be read as an amount.
    return support::parse_json_text(id.text());
}

FieldValue of_json(const Json& value) {
    if (value.is_null())
        return std::monostate{};
    return value;
}

template <class T>
FieldValue of_optional(const std::optional<T>& value) {
    if (value)
        return Json(*value);
    return std::monostate{};
}

FieldValue float_value(const std::optional<std::int64_t>& days) {
    // A whole number of days as a JSON integer; no value gives an empty cell.
    return days ? FieldValue(Json(*days)) : std::monostate{};
}

using K = ColumnKind;
using D = ScheduledTask;

// Every column with a meaning of its own; any other name reads the task's extra field.
const ColumnDef COLUMNS[] = {
    {"task", K::outline, "Task"},
    {"name", K::name, "Name",
     [](const Task& t, const ScheduledTask&) -> FieldValue { return Json(t.name); }},
    {"description", K::description, "Description",
     [](const Task& t, const ScheduledTask&) -> FieldValue { return Json(t.description); }},
    {"offset", K::offset, "Offset"},
    // Dates as scheduled: given, or worked out from durations, not_before and links.
    {"date", K::record, "Date", [](const Task&, const D& d) { return of_date(d.milestone_date); }},
    {"milestone_date", K::record, "Date",
     [](const Task&, const D& d) { return of_date(d.milestone_date); }},
    {"id", K::record, "ID", [](const Task& t, const D&) { return of_id(t.id); }},
    {"start", K::record, "", [](const Task&, const D& d) { return of_date(d.start); }},
    {"end", K::record, "", [](const Task&, const D& d) { return of_date(d.end); }},
    {"color", K::record, "", [](const Task& t, const D&) { return of_json(t.color); }},
    {"milestone", K::record, "",
     [](const Task& t, const D&) -> FieldValue { return Json(t.milestone); }},
    {"children", K::record, "", [](const Task& t, const D&) -> FieldValue { return &t.children; }},
    {"not_before", K::record, "Not Before",
     [](const Task& t, const D&) { return of_id(t.not_before); }},
    // A duration no start could be found for.
    {"duration_spec", K::record, "",
     [](const Task& t, const D& d) {
         // The spec is only shown while the scheduler could not place the task. Once dates exist,
         // the cell is empty.
         return d.duration_pending(t) ? of_optional(t.duration_spec) : std::monostate{};
     }},
    {"marker_size", K::record, "",
     [](const Task& t, const D&) { return of_optional(t.marker_size); }},
    {"marker", K::record, "", [](const Task& t, const D&) { return of_optional(t.marker); }},
    {"bold", K::record, "", [](const Task& t, const D&) -> FieldValue { return Json(t.bold); }},
    {"fields", K::record, "", [](const Task& t, const D&) -> FieldValue { return t.fields; }},
    {"effective_start", K::record, "Effective Start",
     [](const Task&, const D& d) { return of_date(d.effective_start); }},
    {"effective_end", K::record, "Effective End",
     [](const Task&, const D& d) { return of_date(d.effective_end); }},
    {"is_parent", K::record, "",
     [](const Task& t, const D&) -> FieldValue { return Json(t.is_parent()); }},
    {"working_days", K::computed, "",
     [](const Task&, const D& d) { return of_optional(d.working_days); }},
    {"early_start", K::computed, "",
     [](const Task&, const D& d) { return of_date(d.analysis.early_start); }},
    {"early_finish", K::computed, "",
     [](const Task&, const D& d) { return of_date(d.analysis.early_finish); }},
    {"late_start", K::computed, "",
     [](const Task&, const D& d) { return of_date(d.analysis.late_start); }},
    {"late_finish", K::computed, "",
     [](const Task&, const D& d) { return of_date(d.analysis.late_finish); }},
    {"total_float", K::computed, "",
     [](const Task&, const D& d) { return float_value(d.analysis.total_float); }},
    {"free_float", K::computed, "",
     [](const Task&, const D& d) { return float_value(d.analysis.free_float); }},
    {"critical", K::computed, "",
     [](const Task&, const D& d) -> FieldValue {
         // The flag is only meaningful once a total float was worked out; otherwise the cell stays
         // empty rather than showing false.
         return d.analysis.total_float ? FieldValue(Json(d.analysis.critical)) : std::monostate{};
     }},
    {"finish", K::computed, "", finish_value},
    {"percent_complete", K::status_text, "% Complete", percent_complete_value},
    {"planned_start", K::compare, "", nullptr, planned_start_cell},
    {"planned_end", K::compare, "", nullptr, planned_end_cell},
    {"start_slip", K::compare, "", nullptr, start_slip_cell},
    {"end_slip", K::compare, "", nullptr, end_slip_cell},
};

// A record's member, else the task's own field, else the computed value.
FieldValue field_value(const Task& task, const ScheduledTask& dates, const ColumnDef* def,
                       const std::string& field) {
    // Record, name and description columns never consult task.fields, so a user field named
    // "start" cannot shadow the scheduled start. Only extra, computed, status_text, compare,
    // outline and offset columns look there. When no computed reader exists, as for outline,
    // offset and compare, the result is empty.
    ColumnKind kind = def != nullptr ? def->kind : ColumnKind::extra;
    bool record =
        kind == ColumnKind::record || kind == ColumnKind::name || kind == ColumnKind::description;
    // def is non-null here because only a null def yields ColumnKind::extra.
    if (record)
        return def->task_value(task, dates);
    auto found = task.fields.find(field);
    if (found != task.fields.end())
        return of_json(*found);
    if (def != nullptr && def->task_value != nullptr)
        return def->task_value(task, dates);
    return std::monostate{};
}

std::optional<RollupValue> rollup_value(const Task& task, const Schedule& schedule,
                                        const ColumnDef* def, const std::string& field) {
    // Works bottom-up: the task's own numeric value, if it parses, plus each child's subtree sum.
    // The format of every addend is collected for merging.
    support::Decimal sum;
    std::vector<NumericFormat> formats;
    FieldValue own = field_value(task, schedule.of(task), def, field);
    if (const auto* json = std::get_if<Json>(&own)) {
        if (auto value = _parse_numeric_table_value(*json)) {
            sum += _readable_amount(*value, task, field).amount;
            formats.push_back(value->format());
        }
    }
    for (const Task& child : task.children) {
        // A child whose subtree has nothing numeric returns nullopt and adds neither an amount nor
        // a format.
        if (auto value = rollup_value(child, schedule, def, field)) {
            sum += value->amount;
            formats.push_back(value->spec);
        }
    }
    // Whenever _merge_numeric_specs gives no format, the whole subtree yields nullopt rather than
    // a zero sum. That includes the case where nothing was collected.
    auto merged = _merge_numeric_specs(formats);
    if (!merged)
        return std::nullopt;
    return RollupValue{sum, *merged};
}

// A computed percentage is shown as written ("40%"), never read as an amount.
bool shows_status_text(const Task& task, const ColumnRecord& column) {
    // A task that carries its own percent_complete field bypasses this, and its value is read as
    // an amount like any other field.
    return column.kind() == ColumnKind::status_text && !task.fields.contains(column.field);
}

}  // namespace

NumericFormat format_of(const ColumnValue& value) {
    if (const auto* rollup = std::get_if<RollupValue>(&value))
        return rollup->spec;
    // ColumnValue has only two alternatives, so this get succeeds whenever the value is not a
    // rollup.
    return std::get<NumericValue>(value).format();
}

const support::Decimal& amount_of(const ColumnValue& value) {
    if (const auto* rollup = std::get_if<RollupValue>(&value))
        return rollup->amount;
    return std::get<NumericValue>(value).amount;
}

bool ColumnRecord::reads_amounts() const {
    // Unset as_written counts as false, so a record or computed column reads amounts unless marked
    // "text" or settled as text by settle_id_columns.
    return !is_text_column(kind()) && !as_written.value_or(false);
}

void settle_id_columns(std::vector<ColumnRecord>& columns, const std::vector<const Task*>& tasks) {
    for (ColumnRecord& column : columns) {
        if (column.field != "id" || column.as_written)
            continue;
        // With no tasks, none_of is true, so the id column shows as written. A single number id
        // anywhere keeps the whole column reading amounts.
        column.as_written = std::none_of(tasks.begin(), tasks.end(), [](const Task* task) {
            return task->id.kind() == TaskId::Kind::number;
        });
    }
}

bool is_text_column(ColumnKind kind) {
    return kind == ColumnKind::outline || kind == ColumnKind::name ||
           kind == ColumnKind::description || kind == ColumnKind::offset;
}

bool is_label_column(ColumnKind kind) {
    return kind == ColumnKind::outline || kind == ColumnKind::name;
}

const ColumnDef* find_column(std::string_view field) {
    // A linear scan in table order with exact, case-sensitive comparison. Duplicate field names in
    // COLUMNS resolve to the first entry.
    for (const ColumnDef& def : COLUMNS) {
        if (def.field == field)
            return &def;
    }
    return nullptr;
}

std::string _default_table_title(const std::string& field) {
    const ColumnDef* def = find_column(field);
    if (def != nullptr && !def->title.empty())
        return std::string(def->title);
    // A name with no fixed title, such as "total_float", becomes "total float" before
    // title-casing.
    std::string spaced = field;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return support::title_case(spaced);
}

ColumnRecord make_column(std::string field) {
    // Title and lookup run before field is moved into the record; reordering them would read a
    // moved-from string.
    std::string title = _default_table_title(field);
    const ColumnDef* def = find_column(field);
    return ColumnRecord{.field = std::move(field), .title = std::move(title), .def = def};
}

std::vector<ColumnRecord> _resolve_table_columns(const ResolvedStyle& style, bool include_offset) {
    // A falsy table_columns, whether null, empty or false, falls back to the task/name/description
    // default. A truthy non-list, such as a string, reaches the array check and throws.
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
    // The offset column goes last and only when no entry already has offset kind, so listing
    // "offset" explicitly keeps its chosen position.
    if (include_offset && std::none_of(columns.begin(), columns.end(), [](const ColumnRecord& c) {
            return c.kind() == ColumnKind::offset;
        })) {
        columns.push_back(make_column("offset"));
    }
    return columns;
}

FieldValue _task_field_value(const Task& task, const ScheduledTask& dates,
                             const std::string& field) {
    return field_value(task, dates, find_column(field), field);
}

FieldValue column_value(const Task& task, const ScheduledTask& dates, const ColumnRecord& column) {
    return field_value(task, dates, column.def, column.field);
}

std::string _format_table_value(const FieldValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return "";
    if (const auto* d = std::get_if<Date>(&value))
        return support::iso_date(*d);
    // An empty child list renders as "[]". A non-empty one has no sensible cell text, so it fails
    // instead of dumping nested tasks.
    if (const auto* tasks = std::get_if<const std::vector<Task>*>(&value)) {
        if ((*tasks)->empty())
            return "[]";
        throw Error("child tasks cannot be shown as cell text; use a field of the tasks instead");
    }
    const Json& json = std::get<Json>(value);
    // Booleans are spelled out here rather than left to text_form.
    if (json.is_boolean())
        return json.get<bool>() ? "true" : "false";
    if (json.is_array() || json.is_object())
        return support::compact_json(json);
    return support::text_form(json);
}

std::optional<RollupValue> _task_rollup_value(const Task& task, const Schedule& schedule,
                                              const std::string& field) {
    return rollup_value(task, schedule, find_column(field), field);
}

std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const Schedule& schedule,
                                                     const ColumnRecord& column) {
    // Looks up the task's scheduled dates and delegates to the overload below.
    return _task_table_numeric_value(task, schedule.of(task), schedule, column);
}

std::optional<ColumnValue> _task_table_numeric_value(const Task& task, const ScheduledTask& dates,
                                                     const Schedule& schedule,
                                                     const ColumnRecord& column) {
    // Text columns and computed percentage texts never produce amounts, so the caller falls back
    // to plain text formatting.
    if (!column.reads_amounts() || shows_status_text(task, column))
        return std::nullopt;
    if (column.rollup == RollupKind::sum) {
        // For a rollup column, a leaf shows its own parsed value. A parent shows the sum over
        // itself and its descendants, not just its own figure.
        if (auto rollup = rollup_value(task, schedule, column.def, column.field))
            return ColumnValue{*rollup};
        return std::nullopt;
    }
    FieldValue own = column_value(task, dates, column);
    if (const auto* json = std::get_if<Json>(&own)) {
        // A value that does not parse as a number, such as "n/a", yields nullopt and is shown as
        // written by _row_table_cell.
        if (auto value = _parse_numeric_table_value(*json))
            return ColumnValue{_readable_amount(*value, task, column.field)};
    }
    return std::nullopt;
}

std::string _display_numeric_table_value(const ColumnValue& value, const ColumnRecord& column) {
    // The amount and format come from either alternative, and the column's display_factor is
    // applied only at display time.
    return _format_numeric_display(amount_of(value), format_of(value), column.display_factor);
}

std::string _row_table_cell(const Row& row, const ColumnRecord& column) {
    // Label columns bypass value lookup: the outline number comes from the row's position, and the
    // name is shown verbatim even if it looks numeric.
    if (column.kind() == ColumnKind::outline)
        return outline_label(row.number);
    if (column.kind() == ColumnKind::name)
        return row.task->name;
    // Amount formatting is tried first. Only when the column or value is not numeric does the raw
    // value go through _format_table_value.
    if (auto value = _task_table_numeric_value(*row.task, *row.dates, *row.schedule, column)) {
        return _display_numeric_table_value(*value, column);
    }
    return _format_table_value(column_value(*row.task, *row.dates, column));
}

}  // namespace quorvane::render
