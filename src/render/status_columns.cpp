#include "render/status_columns.hpp"

#include <array>
#include <string_view>

#include "render/compare_table.hpp"
#include "schedule/progress.hpp"
#include "support/calendar.hpp"

namespace quorvane::detail {
namespace {

constexpr std::array<std::string_view, 4> COMPARE_FIELDS = {"planned_start", "planned_end",
                                                            "start_slip", "end_slip"};

bool has_own_field(const std::optional<Row>& side, const std::string& field) {
    return side && side->task->fields.contains(field);
}

std::string date_cell(const std::optional<Date>& date) {
    return date ? support::iso_date(*date) : std::string();
}

std::string slip_cell(const std::optional<Date>& planned, const std::optional<Date>& actual) {
    if (!planned || !actual)
        return "";
    return _format_signed_days(support::day_number(*actual) - support::day_number(*planned));
}

}  // namespace

FieldValue status_value(const Task& task, const std::string& field) {
    if (field == "percent_complete") {
        const auto& progress = schedule::progress_of(task);
        if (progress)
            return Json(schedule::percent_text(*progress));
        return std::monostate{};
    }
    if (field == "finish" && task.status.finish)
        return *task.status.finish;
    return std::monostate{};
}

bool is_status_text(const Task& task, const std::string& field) {
    return field == "percent_complete" && !task.fields.contains(field);
}

std::optional<std::string> compare_status_cell(const CompareRow& row, const std::string& field) {
    bool ours = false;
    for (std::string_view name : COMPARE_FIELDS)
        ours = ours || field == name;
    if (!ours || has_own_field(row.actual, field) || has_own_field(row.planned, field))
        return std::nullopt;
    const Task* planned = row.planned ? row.planned->task : nullptr;
    const Task* actual = row.actual ? row.actual->task : nullptr;
    if (field == "planned_start")
        return planned ? date_cell(planned->effective_start()) : "";
    if (field == "planned_end")
        return planned ? date_cell(planned->effective_end()) : "";
    if (!planned || !actual)
        return "";  // added and removed rows have nothing to slip against
    if (field == "start_slip")
        return slip_cell(planned->effective_start(), actual->effective_start());
    return slip_cell(planned->effective_end(), actual->effective_end());
}

}  // namespace quorvane::detail
