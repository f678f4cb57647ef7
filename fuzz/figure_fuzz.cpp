// Random plans into the chart and table figures (built, not saved): rows, label widths, the
// time axis, row drawing, columns, wrapping and the footer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorvane/quorvane.hpp"
#include "render/chart.hpp"
#include "render/rows.hpp"
#include "render/table.hpp"
#include "support/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<ScheduledPlan> read;
    try {
        read = parse_scheduled_chart(support::parse_json_text(text));
    } catch (const Error&) {
        return 0;
    }
    const ChartConfig& config = read->plan;
    try {
        render::build_chart_figure(config, read->schedule, {});
    } catch (const Error&) {
    }
    try {
        render::build_table_figure(
            render::_prepare_rows(config, read->schedule, render::ResolvedStyle(config.style), 0),
            config);
    } catch (const Error&) {
    }
    return 0;
}
