// Speed of matching planned and actual rows on large plans.
//
//   compare_bench --benchmark_filter=Merge     two 10 000-row plans that differ in about
//                                              300 places, keyed by ids or by name paths
//   compare_bench --benchmark_filter=Prepare   the same, flattening both plans included
//   compare_bench --benchmark_filter=Hostile   rows without ids that share one name: flat,
//                                              and phases of one name holding tasks of one
//                                              name; matching must stay near-linear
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

// A plan's rows under its own style; they point into the plan and its schedule.
std::vector<render::Row> rows_of(const ChartConfig& plan, const Schedule& schedule) {
    return render::_prepare_rows(plan, schedule, render::ResolvedStyle(plan.style), 0);
}

void BM_MergeCompareRows(benchmark::State& state) {
    auto [planned, actual] = plan_pair(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Schedule planned_schedule = schedule_plan(planned);
    const Schedule actual_schedule = schedule_plan(actual);
    std::vector<render::Row> planned_rows = rows_of(planned, planned_schedule);
    std::vector<render::Row> actual_rows = rows_of(actual, actual_schedule);
    std::size_t changed = 0;
    for (auto _ : state) {
        auto rows = render::_merge_compare_rows(planned_rows, actual_rows);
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
    const Schedule planned_schedule = schedule_plan(planned);
    const Schedule actual_schedule = schedule_plan(actual);
    for (auto _ : state) {
        auto rows =
            render::_prepare_compare_rows(planned, planned_schedule, actual, actual_schedule, 0);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PrepareCompareRows)->Arg(10000)->Unit(benchmark::kMillisecond);

// Plans whose rows share names and have no ids. Flat: `n` tasks all called "Task". Nested:
// phases all called "Phase" of 20 tasks all called "Work". The actual plan drops every
// seventh task and adds one after every eleventh, so matching has to pair by position.
std::pair<ChartConfig, ChartConfig> hostile_pair(int n_tasks, bool nested) {
    auto task = [](const char* name, int i) {
        int day = 1 + i % 28;
        std::string date = std::string("2024-03-") + (day < 10 ? "0" : "") + std::to_string(day);
        return Json{{"name", name}, {"start", date}, {"duration", "3d"}};
    };
    auto make = [&](bool actual) {
        Json tasks = Json::array();
        Json* phase = nullptr;
        for (int i = 0; i < n_tasks; ++i) {
            Json* into = &tasks;
            if (nested) {
                if (i % 20 == 0) {
                    tasks.push_back({{"name", "Phase"}, {"children", Json::array()}});
                    phase = &tasks.back();
                }
                into = &(*phase)["children"];
            }
            if (actual && i % 7 == 3)
                continue;
            into->push_back(task(nested ? "Work" : "Task", i));
            if (actual && i % 11 == 5)
                into->push_back(task(nested ? "Work" : "Task", i + 1));
        }
        return parse_chart(Json{{"tasks", tasks}});
    };
    return {make(false), make(true)};
}

void BM_MergeHostileShapes(benchmark::State& state) {
    auto [planned, actual] = hostile_pair(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Schedule planned_schedule = schedule_plan(planned);
    const Schedule actual_schedule = schedule_plan(actual);
    std::vector<render::Row> planned_rows = rows_of(planned, planned_schedule);
    std::vector<render::Row> actual_rows = rows_of(actual, actual_schedule);
    for (auto _ : state) {
        auto rows = render::_merge_compare_rows(planned_rows, actual_rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(planned_rows.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergeHostileShapes)
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->ArgNames({"tasks", "nested"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
