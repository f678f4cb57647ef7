/*
 * Computes the cells of a status report's computed columns. Percent complete and finish come from
 * a task's schedule status. On compare tables, the planned dates and the start and end slips set a
 * task against its counterpart in the actual plan. A missing side or date gives an empty cell, and
 * compare_status_cell hands a compare column to its definition's cell function unless a task of
 * the row carries a field of that name.
 */
#include "render/status_columns.hpp"

#include "render/compare_table.hpp"
#include "schedule/progress.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"

namespace quorvane::render {
namespace {

// True only when that side of the compare row exists and its task carries the field itself.
bool has_own_field(const std::optional<Row>& side, const std::string& field) {
    return side && side->task->fields.contains(field);
}

std::string date_cell(const std::optional<Date>& date) {
    return date ? support::iso_date(*date) : std::string();
}

// In working days where the plans have a calendar (the actual plan's, else the planned one's):
// a task of unchanged working length shows no slip for the weekends its dates cross.
std::string slip_cell(const Row& planned_row, const Row& actual_row,
                      const std::optional<Date>& planned, const std::optional<Date>& actual) {
    // A date missing on either side leaves the slip cell empty.
    if (!planned || !actual)
        return "";
    // The actual plan's calendar wins; the planned one's is used only when the actual plan has
    // none.
    const auto& calendar = actual_row.schedule->calendar ? actual_row.schedule->calendar
                                                         : planned_row.schedule->calendar;
    if (calendar) {
        long days = calendar->count_workdays(*planned, *actual);
        // A positive count gets a "+" and a negative one keeps to_string's minus: 3 reads "+3wd",
        // -2 reads "-2wd", 0 reads "0wd".
        return (days > 0 ? "+" : "") + std::to_string(days) + "wd";
    }
    // Without any calendar the shift is in calendar days: the actual day number minus the planned
    // one.
    return _format_signed_days(support::day_number(*actual) - support::day_number(*planned));
}

}  // namespace

FieldValue percent_complete_value(const Task&, const ScheduledTask& dates) {
    // Empty unless the schedule yields a progress and a percent is set.
    if (schedule::progress_of(dates) && dates.status.percent)
        return Json(schedule::percent_text(static_cast<double>(*dates.status.percent)));
    return std::monostate{};
}

FieldValue finish_value(const Task&, const ScheduledTask& dates) {
    if (dates.status.finish)
        return *dates.status.finish;
    return std::monostate{};
}

std::string planned_start_cell(const Row* planned, const Row*) {
    return planned ? date_cell(planned->dates->effective_start) : "";
}

std::string planned_end_cell(const Row* planned, const Row*) {
    return planned ? date_cell(planned->dates->effective_end) : "";
}

// Added and removed rows have nothing to slip against.
std::string start_slip_cell(const Row* planned, const Row* actual) {
    if (!planned || !actual)
        return "";
    return slip_cell(*planned, *actual, planned->dates->effective_start,
                     actual->dates->effective_start);
}

std::string end_slip_cell(const Row* planned, const Row* actual) {
    if (!planned || !actual)
        return "";
    return slip_cell(*planned, *actual, planned->dates->effective_end,
                     actual->dates->effective_end);
}

std::optional<std::string> compare_status_cell(const CompareRow& row, const ColumnRecord& column) {
    if (column.kind() != ColumnKind::compare || has_own_field(row.actual, column.field) ||
        has_own_field(row.planned, column.field))
        return std::nullopt;
    // A missing side goes over as a null pointer, which the cell functions above turn into an
    // empty cell.
    return column.def->compare_cell(row.planned ? &*row.planned : nullptr,
                                    row.actual ? &*row.actual : nullptr);
}

}  // namespace quorvane::render
