/*
 * Builds the planned-against-actual comparison table, either as CSV text or as a drawn figure.
 * render_compare_table first schedules both configs unless schedules are passed in. It then
 * prepares compare rows to the requested depth, filters them by the milestone options, and picks
 * CSV output by the path's extension or saves a figure otherwise. Columns come from the planned
 * config's style, with id columns settled over the tasks of both sides. Each cell and each footer
 * total prefers the actual side and falls back to the planned side. The Offset column shows Added,
 * Removed or a signed day difference.
 */
#include "render/compare_table.hpp"

#include <algorithm>
#include <cstdlib>

#include "render/csv_cells.hpp"
#include "render/footer.hpp"
#include "render/row_drawing.hpp"
#include "render/status_columns.hpp"
#include "render/style.hpp"
#include "render/table.hpp"
#include "render/table_figure.hpp"
#include "render/table_layout.hpp"
#include "render/text.hpp"
#include "support/calendar.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

// Calendar approximations used only by _format_signed_days, which tries years, then months, then
// weeks, so 365 reads as a year before it could read as months.
constexpr long DAYS_PER_YEAR = 365;
constexpr long DAYS_PER_MONTH = 30;
constexpr long DAYS_PER_WEEK = 7;

// The row that gives a compare row its accent: the actual side when present, else the planned one,
// which is dereferenced unchecked, so every compare row must hold at least one side.
const Row& accent_row(const CompareRow& row) {
    return row.actual ? *row.actual : *row.planned;
}

}  // namespace

std::vector<CompareRow> _filter_compare_rows_for_table(const std::vector<CompareRow>& rows,
                                                       bool milestones_only, bool no_milestones) {
    return filter_milestone_rows(rows, milestones_only, no_milestones);
}

// Decides whether a raw field is worth showing. Booleans, numbers and any other alternative fall
// through to true, so false and 0 count as values.
bool _has_table_value(const FieldValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return false;
    // A child-task list counts only when it holds at least one task.
    if (const auto* tasks = std::get_if<const std::vector<Task>*>(&value))
        return !(*tasks)->empty();
    if (const auto* json = std::get_if<Json>(&value)) {
        if (json->is_null())
            return false;
        if (json->is_string())
            return !json->get_ref<const std::string&>().empty();
        if (json->is_array() || json->is_object())
            return !json->empty();
    }
    return true;
}

std::optional<ColumnValue> _compare_table_numeric_value(const CompareRow& row,
                                                        const ColumnRecord& column) {
    // Text columns give nothing, so the caller formats them from the raw field values instead.
    if (!column.reads_amounts())
        return std::nullopt;
    // The actual side is tried first and the planned side only when the actual one yields nothing.
    // For example, an actual task without a cost next to a planned cost of 100 shows 100.
    if (row.actual) {
        const Row& side = *row.actual;
        if (auto value = _task_table_numeric_value(*side.task, *side.dates, *side.schedule, column))
            return value;
    }
    if (row.planned) {
        const Row& side = *row.planned;
        return _task_table_numeric_value(*side.task, *side.dates, *side.schedule, column);
    }
    return std::nullopt;
}

std::string _compare_row_table_cell(const CompareRow& row, const ColumnRecord& column) {
    // The outline, name, description and offset columns are built from the compare row itself,
    // before any per-side lookup.
    switch (column.kind()) {
        case ColumnKind::outline:
            return outline_label(row.number);
        case ColumnKind::name:
            return _compare_display_name(row);
        case ColumnKind::description:
            return row.description();
        case ColumnKind::offset:
            return _format_compare_offset(row);
        default:
            break;
    }
    // Status columns come next, then amounts. Only what is left is read as raw field values.
    if (auto cell = compare_status_cell(row, column))
        return *cell;
    if (auto value = _compare_table_numeric_value(row, column))
        return _display_numeric_table_value(*value, column);
    // Gathers the raw values in actual-then-planned order. A side that is absent adds nothing, so
    // values holds zero, one or two entries.
    std::vector<FieldValue> values;
    for (const std::optional<Row>& side : {row.actual, row.planned}) {
        if (side)
            values.push_back(column_value(*side->task, *side->dates, column));
    }
    // First pass: the first side with a meaningful value wins, so an empty actual text gives way
    // to a non-empty planned one.
    for (const FieldValue& value : values) {
        if (_has_table_value(value))
            return _format_table_value(value);
    }
    // Second pass: with no meaningful value, any side whose value is not nothing or null is still
    // formatted. For example, an actual "" against a planned null formats the actual "".
    for (const FieldValue& value : values) {
        bool nothing = std::holds_alternative<std::monostate>(value) ||
                       (std::holds_alternative<Json>(value) && std::get<Json>(value).is_null());
        if (!nothing)
            return _format_table_value(value);
    }
    // Both sides absent, or holding only nothing or null, leave the cell blank.
    return "";
}

// Length as the difference of day numbers. For example, a start on day 10 and an end on day 15
// give 5.
long _task_duration_days(const ScheduledTask& task) {
    const auto& start = task.effective_start;
    const auto& end = task.effective_end;
    if (!start || !end)
        return 0;
    return support::day_number(*end) - support::day_number(*start);
}

// Examples: 14 gives "+2w", 60 gives "+2mo", 365 gives "+1y", 210 gives "+7mo" (months are checked
// before weeks), 10 gives "+10d" and -30 gives "-1mo".
std::string _format_signed_days(long days) {
    if (days == 0)
        return "0d";
    std::string sign = days > 0 ? "+" : "-";
    // The unit checks work on the magnitude, while the sign is kept apart in sign.
    long n = std::labs(days);
    if (n >= DAYS_PER_YEAR && n % DAYS_PER_YEAR == 0)
        return sign + std::to_string(n / DAYS_PER_YEAR) + "y";
    if (n >= DAYS_PER_MONTH && n % DAYS_PER_MONTH == 0)
        return sign + std::to_string(n / DAYS_PER_MONTH) + "mo";
    if (n >= DAYS_PER_WEEK && n % DAYS_PER_WEEK == 0)
        return sign + std::to_string(n / DAYS_PER_WEEK) + "w";
    return sign + std::to_string(n) + "d";
}

std::string _format_compare_offset(const CompareRow& row) {
    // Added and removed rows lack one side. Past these two checks both planned and actual are
    // dereferenced.
    if (row.is_removed())
        return "Removed";
    if (row.is_added())
        return "Added";
    const Task& planned = *row.planned->task;
    const Task& actual = *row.actual->task;
    // A milestone on either side reports the shift of its date. For example, a planned start on
    // day 100 and an actual start on day 103 give "+3d". A missing date on either side gives "0d".
    if (planned.milestone || actual.milestone) {
        const auto& planned_date = row.planned->dates->effective_start;
        const auto& actual_date = row.actual->dates->effective_start;
        if (!planned_date || !actual_date)
            return "0d";
        return _format_signed_days(support::day_number(*actual_date) -
                                   support::day_number(*planned_date));
    }
    // A task reports the change of its length, not of its dates. For example, an actual 10 days
    // against a planned 7 gives "+3d", and a task moved without changing length gives "0d".
    return _format_signed_days(_task_duration_days(*row.actual->dates) -
                               _task_duration_days(*row.planned->dates));
}

std::vector<ColumnRecord> compare_table_columns(const std::vector<CompareRow>& rows,
                                                const ResolvedStyle& style) {
    // The task pointers are gathered from both sides, planned before actual, so settle_id_columns
    // sees the ids of every task in the table.
    std::vector<ColumnRecord> columns = _resolve_table_columns(style, true);
    std::vector<const Task*> tasks;
    for (const CompareRow& row : rows) {
        for (const std::optional<Row>* side : {&row.planned, &row.actual}) {
            if (*side)
                tasks.push_back((*side)->task);
        }
    }
    settle_id_columns(columns, tasks);
    return columns;
}

std::string compare_table_csv(const std::vector<CompareRow>& rows, const ResolvedStyle& style) {
    // The footer totals use the same actual-first numeric lookup that the cells use.
    std::vector<ColumnRecord> columns = compare_table_columns(rows, style);
    return grid_table_csv(rows, columns,
                          _build_table_footer_cells(rows, columns, _compare_table_numeric_value),
                          _compare_row_table_cell);
}

void _write_compare_table_csv(const std::vector<CompareRow>& rows, const std::string& output_path,
                              const ResolvedStyle& style) {
    // Built whole in memory first: a cell that fails leaves no half-written file behind.
    support::write_text_atomically(output_path, compare_table_csv(rows, style));
}

plot::Figure build_compare_table_figure(const std::vector<CompareRow>& rows,
                                        const ChartConfig& planned, const ChartConfig& actual) {
    // Uses the planned config's style for the whole figure.
    return build_compare_table_figure(rows, planned, actual, ResolvedStyle(planned.style));
}

plot::Figure build_compare_table_figure(const std::vector<CompareRow>& rows,
                                        const ChartConfig& planned, const ChartConfig& actual,
                                        const ResolvedStyle& style) {
    std::vector<ColumnRecord> columns = compare_table_columns(rows, style);
    // Passes accent_row to choose each row's accent side, along with a predicate that is true for
    // removed rows.
    return build_grid_table_figure(
        rows, style, _compare_title(planned, actual), columns,
        _build_table_footer_cells(rows, columns, _compare_table_numeric_value),
        _compare_row_table_cell, accent_row,
        [](const CompareRow& row) { return row.is_removed(); });
}

}  // namespace quorvane::render

namespace quorvane {

void render_compare_table(const ChartConfig& planned_config, const ChartConfig& actual_config,
                          const std::string& output_path, const TableOptions& options) {
    // Schedules each config with schedule_plan, then forwards to the overload that takes
    // schedules.
    render_compare_table(planned_config, schedule_plan(planned_config), actual_config,
                         schedule_plan(actual_config), output_path, options);
}

void render_compare_table(const ChartConfig& planned_config, const Schedule& planned_schedule,
                          const ChartConfig& actual_config, const Schedule& actual_schedule,
                          const std::string& output_path, const TableOptions& options) {
    using namespace render;
    // Only the planned config's style is resolved. The actual config's style is never consulted
    // here.
    const ResolvedStyle style(planned_config.style);
    std::vector<CompareRow> rows = _filter_compare_rows_for_table(
        _prepare_compare_rows(planned_config, planned_schedule, style, actual_config,
                              actual_schedule, options.render_depth),
        options.milestones_only, options.no_milestones);
    // A CSV extension selects the CSV writer, and the return keeps a figure from also being saved
    // to the same path.
    if (has_csv_extension(output_path)) {
        _write_compare_table_csv(rows, output_path, style);
        return;
    }
    // Any other extension is saved as a table figure at options.dpi.
    plot::save(build_compare_table_figure(rows, planned_config, actual_config, style), output_path,
               options.dpi, plot::OutputKind::table);
}

}  // namespace quorvane
