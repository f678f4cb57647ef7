// Footer totals: the rows each total adds, merged formats, the label column, and when there
// is no footer at all.
#include "render/footer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "render/rows.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::cost_plan;
using quorvane::testing::plan;
using Texts = std::vector<std::string>;

std::optional<ColumnValue> task_value(const Row& row, const ColumnRecord& column) {
    return _task_table_numeric_value(*row.task, *row.schedule, column);
}

std::optional<Texts> footer_of(const ChartConfig& config, int render_depth = 0) {
    std::vector<Row> rows = testing::rows_for(config, render_depth);
    return _build_table_footer_cells(
        rows, _resolve_table_columns(render::ResolvedStyle(config.style)), task_value);
}

TEST(TableFooter, CostPlanTotals) {
    struct Case {
        std::string columns;
        int render_depth;
        std::optional<Texts> footer;
    };
    const std::vector<Case> cases = {
        // A rollup column totals the top-level rows, whose values hold their subtrees.
        {R"(["name", {"field": "cost", "rollup": true, "total": true}])", 0,
         Texts{"Total", "$1,550.5"}},
        // Without rollup every row's own value counts.
        {R"(["name", {"field": "cost", "total": true}])", 0, Texts{"Total", "$1,550.5"}},
        {R"(["name", {"field": "cost", "total": true, "total_level": 1}])", 0,
         Texts{"Total", "$250.5"}},
        {R"(["name", {"field": "cost", "rollup": true, "total": true, "total_level": 1}])", 0,
         Texts{"Total", "$250.5"}},
        // What the render depth hides is not counted, but rollups still see it.
        {R"(["name", {"field": "cost", "total": true}])", 1, Texts{"Total", "$1,300"}},
        {R"(["name", {"field": "cost", "rollup": true, "total": true}])", 1,
         Texts{"Total", "$1,550.5"}},
        {R"(["name", {"field": "cost", "total": true, "display_factor": 0.5}])", 0,
         Texts{"Total", "$775.25"}},
        // The label goes to name, else description, else task, else the first column,
        // replacing a total there.
        {R"([{"field": "cost", "total": true}])", 0, Texts{"Total"}},
        {R"(["task", "description", {"field": "cost", "total": true}])", 0,
         Texts{"", "Total", "$1,550.5"}},
        {R"(["task", {"field": "cost", "total": true}])", 0, Texts{"Total", "$1,550.5"}},
        {R"(["description", "task", "name", {"field": "cost", "total": true}])", 0,
         Texts{"", "", "Total", "$1,550.5"}},
        {R"([{"field": "cost", "total": true}, "owner"])", 0, Texts{"Total", ""}},
        // A total column without values keeps an empty text once another made a total.
        {R"(["name", {"field": "cost", "total": true}, {"field": "hours", "total": true}])", 0,
         Texts{"Total", "$1,550.5", ""}},
        // No total made: no footer.
        {R"(["name", "cost"])", 0, std::nullopt},
        {R"(["name", {"field": "hours", "total": true}])", 0, std::nullopt},
        {R"([{"field": "name", "total": true}, {"field": "description", "total": true},
             {"field": "task", "total": true}, "cost"])",
         0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns + " depth " + std::to_string(c.render_depth));
        EXPECT_EQ(footer_of(cost_plan(c.columns), c.render_depth), c.footer);
    }
}

TEST(TableFooter, MergedFormatsOfTheValuesAdded) {
    struct Case {
        std::string costs;  // JSON values of the tasks' cost, one per top-level task
        std::optional<Texts> footer;
    };
    const std::vector<Case> cases = {
        {R"(["$1,000", "$2.25", "$3"])", Texts{"Total", "$1,005.25"}},
        {R"([1000, "2,000"])", Texts{"Total", "3,000"}},
        {R"([1.5, 2, "40 h"])", std::nullopt},
        {R"(["40 h", "2.5 h"])", Texts{"Total", "42.5 h"}},
        {R"(["$-5", "$2"])", Texts{"Total", "-$3"}},
        {R"(["$5", "€7"])", std::nullopt},
        {R"(["n/a", null, "$4"])", Texts{"Total", "$4"}},
        {R"(["n/a", true])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costs);
        Json tasks = Json::array();
        int i = 0;
        for (const Json& cost : Json::parse(c.costs))
            tasks.push_back({{"name", "T" + std::to_string(++i)}, {"cost", cost}});
        ChartConfig config = plan(
            R"({"style": {"table_columns": ["name", {"field": "cost", "total": true}]}, "tasks": )" +
            tasks.dump() + "}");
        EXPECT_EQ(footer_of(config), c.footer);
    }
}

TEST(TableFooter, MixedCurrencyColumnBesideAnotherTotal) {
    ChartConfig config = plan(R"({"style": {"table_columns": ["name",
        {"field": "cost", "total": true}, {"field": "hours", "total": true}]},
        "tasks": [{"name": "X", "cost": "$5", "hours": 1}, {"name": "Y", "cost": "€7", "hours": 2}]})");
    EXPECT_EQ(footer_of(config), (Texts{"Total", "", "3"}));
}

}  // namespace
}  // namespace quorvane::render
