// Speed of matching planned and actual rows on large plans.
//
//   compare_bench --benchmark_filter=Merge     two 10 000-row plans that differ in about
//                                              300 places, keyed by ids or by name paths
//   compare_bench --benchmark_filter=Prepare   the same, flattening both plans included
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plan_gen.hpp"
#include "quorvane/quorvane.hpp"
#include "render/compare_rows.hpp"

namespace {

using namespace quorvane;

// Drops every "id" member below `tasks`, so rows are keyed by their name paths, and the
// not_before links that need them.
void drop_ids(Json& tasks) {
    for (Json& task : tasks) {
        task.erase("id");
        task.erase("not_before");
        if (task.contains("children"))
            drop_ids(task["children"]);
    }
}

// The planned plan and an actual one with about 300 changes: in every tenth phase one
// package removed and one added; in every twenty-fifth phase one package moved to the
// next phase.
std::pair<ChartConfig, ChartConfig> plan_pair(int n_tasks, bool ids) {
    Json planned = bench::make_plan_json(n_tasks);
    Json actual = planned;
    Json& phases = actual["tasks"];
    for (std::size_t p = 0; p < phases.size(); ++p) {
        Json& children = phases[p]["children"];
        if (p % 10 == 3) {
            children.erase(3);
            children.insert(children.begin() + 5,
                            Json{{"id", "new" + std::to_string(p)},
                                 {"name", "Added package " + std::to_string(p)},
                                 {"start", "2024-02-01"},
                                 {"end", "2024-02-09"}});
        }
        if (p % 25 == 7 && p + 1 < phases.size()) {
            Json moved = children[5];
            children.erase(5);
            phases[p + 1]["children"].insert(phases[p + 1]["children"].begin() + 2, moved);
        }
    }
    if (!ids) {
        drop_ids(planned["tasks"]);
        drop_ids(actual["tasks"]);
        planned.erase("arrows");
        actual.erase("arrows");
    }
    return {parse_chart(planned), parse_chart(actual)};
}

void BM_MergeCompareRows(benchmark::State& state) {
    auto [planned, actual] = plan_pair(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<detail::Row> planned_rows = detail::_prepare_rows(planned, 0);
    std::vector<detail::Row> actual_rows = detail::_prepare_rows(actual, 0);
    std::size_t changed = 0;
    for (auto _ : state) {
        auto rows = detail::_merge_compare_rows(planned_rows, actual_rows);
        changed = 0;
        for (const auto& row : rows)
            changed += row.is_added() || row.is_removed();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(planned_rows.size());
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_MergeCompareRows)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"tasks", "ids"})
    ->Unit(benchmark::kMillisecond);

void BM_PrepareCompareRows(benchmark::State& state) {
    auto [planned, actual] = plan_pair(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        auto rows = detail::_prepare_compare_rows(planned, actual, 0);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PrepareCompareRows)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
