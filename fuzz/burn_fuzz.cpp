// Burn reports from random plans: spans, periods, groups, amounts and display factors into
// the matrix, its CSV, and the chart and table figures (built, not saved). The options come
// from the plan's own top-level keys "period", "group", "factor" and "field" when present.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quorvane/quorvane.hpp"
#include "render/burn_chart.hpp"
#include "render/burn_matrix.hpp"
#include "render/burn_table.hpp"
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
    auto option = [&](const char* key, Json fallback) {
        auto it = json.find(key);
        return it == json.end() ? fallback : *it;
    };
    Json field = option("field", "cost");
    try {
        render::BurnMatrix matrix = render::_build_burn_matrix(
            read->plan, read->schedule, field.is_string() ? field.get<std::string>() : "cost",
            option("period", "month"), option("group", 0), option("factor", 1));
        // Past some 100 000 cells the outputs only grow (up to the matrix's own limit of 10
        // million cells): the fuzzer's memory limit would stop there, not a fault.
        if (matrix.periods.size() * matrix.series.size() > 100000)
            return 0;
        render::burn_table_csv(matrix);
        // A chart that fails does so on the amounts it shows, never on its own ticks: the
        // CSV above wrote every amount, so the chart must build.
        // As the command checks it: a page that could never be saved stops before any bar.
        auto check_page = [](double w, double h) { plot::check_page_size(w, h, "out.png", 150); };
        plot::Figure figure = render::build_burn_chart_figure(matrix, check_page);
        for (const plot::Pane& pane : figure.panes) {
            if (pane.y_axis.label_fn) {
                for (double tick : pane.y_axis.major)
                    pane.y_axis.label_fn(tick);
            }
        }
        render::build_burn_table_figure(matrix, check_page);
    } catch (const Error&) {
    }
    return 0;
}
