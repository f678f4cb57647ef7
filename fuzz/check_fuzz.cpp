// --check on random plans: checking never crashes and never fails where the chart builds;
// the plan is also matched against itself as the actual plan of a compare.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "check/check.hpp"
#include "quorvane/quorvane.hpp"
#include "render/chart.hpp"
#include "support/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Json json;
    std::unique_ptr<ScheduledPlan> read;
    try {
        json = support::parse_json_text(text);
        read = parse_scheduled_chart(json);
    } catch (const Error&) {
        return 0;
    }
    const ChartConfig& config = read->plan;
    const Schedule& schedule = read->schedule;
    bool chart_builds = true;
    try {
        render::build_chart_figure(config, schedule, {});
    } catch (const Error&) {
        chart_builds = false;
    }
    try {
        check::check_plan(json, config, schedule);
        check::check_matching(config, schedule, config, schedule, "plan.json");
    } catch (const std::exception&) {
        if (chart_builds)
            __builtin_trap();
    }
    return 0;
}
