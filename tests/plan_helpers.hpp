// Small helpers of the model, reader and row tests: dates, plans from JSON text, and their
// schedules.
#pragma once

#include <deque>
#include <string>

#include "errors.hpp"
#include "quorvane/quorvane.hpp"
#include "render/compare_rows.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "support/json.hpp"

namespace quorvane::testing {

inline Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

// A plan read from JSON text the way load_chart reads a file.
inline ChartConfig parse(const std::string& json) {
    return parse_chart(support::parse_json_text(json));
}

// A plan's schedule, kept until the test program ends: rows and cells point into it. The
// plan must stay as it was scheduled while they are read.
inline const Schedule& schedule_of(const ChartConfig& config) {
    static std::deque<Schedule> kept;
    return kept.emplace_back(schedule_plan(config));
}

// The derived facts of one task of `config` (scheduled anew at each call).
inline const ScheduledTask& dates_of(const ChartConfig& config, const Task& task) {
    return schedule_of(config).of(task);
}

// The rows of a plan under its own style, as the outputs build them.
inline std::vector<render::Row> rows_for(const ChartConfig& config, int render_depth = 0) {
    return render::_prepare_rows(config, schedule_of(config), render::ResolvedStyle(config.style),
                                 render_depth);
}

// The rows of a forest under `style`, scheduled as the plan `config` that holds it.
inline std::vector<render::Row> flatten(const ChartConfig& config, const std::vector<Task>& tasks,
                                        const Style& style, int max_depth = 0) {
    return render::_flatten(tasks, schedule_of(config), render::ResolvedStyle(style), max_depth);
}

// The compare rows of two plans, each scheduled and kept.
inline std::vector<render::CompareRow> compare_rows_for(const ChartConfig& planned,
                                                        const ChartConfig& actual,
                                                        int render_depth = 0) {
    return render::_prepare_compare_rows(planned, schedule_of(planned), actual, schedule_of(actual),
                                         render_depth);
}

// The message of the failure that reading and scheduling `json` raises, or "(parsed)".
inline std::string failure(const std::string& json) {
    std::string message = error_of([&] { parse_scheduled_chart(support::parse_json_text(json)); });
    return message == "(no error)" ? "(parsed)" : message;
}

}  // namespace quorvane::testing
