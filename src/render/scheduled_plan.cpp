// Reading and scheduling in one step, for the command and --check.
#include "parser/parser.hpp"
#include "quorvane/quorvane.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"

namespace quorvane {
namespace {

// `consumed` as for reading::_parse_chart.
std::unique_ptr<ScheduledPlan> read_and_schedule(const Json& data, const std::string& base_folder,
                                                 Json* consumed) {
    auto result = std::make_unique<ScheduledPlan>();
    Schedule schedule;
    // The schedule points at the tasks, which keep their place when the plan moves into
    // the result: a vector hands over its elements.
    result->plan = support::as_reading([&] {
        return reading::_parse_chart(data, base_folder, consumed, [&](const ChartConfig& plan) {
            schedule = schedule_plan(plan);
        });
    });
    result->schedule = std::move(schedule);
    return result;
}

}  // namespace

std::unique_ptr<ScheduledPlan> parse_scheduled_chart(const Json& data,
                                                     const std::string& base_folder) {
    return read_and_schedule(data, base_folder, nullptr);
}

std::unique_ptr<ScheduledPlan> load_scheduled_chart(const std::string& path) {
    return support::as_reading([&] {
        return read_scheduled_chart(support::read_file(path), support::parent_folder(path));
    });
}

std::unique_ptr<ScheduledPlan> read_scheduled_chart(std::string text,
                                                    const std::string& base_folder) {
    return support::as_reading([&] {
        // The text is released once parsed, and the tasks' extra fields are moved out of the
        // tree: a large plan holds its models, not also its bytes.
        Json json = support::parse_json_text(std::exchange(text, std::string()));
        return read_and_schedule(json, base_folder, &json);
    });
}

}  // namespace quorvane
