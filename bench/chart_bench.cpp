// Speed of the Gantt chart: building the figure, and saving it.
//
//   chart_bench --benchmark_filter=Build   the figure of 1000 tasks, no file
//   chart_bench --benchmark_filter=Save    that figure to PNG at 150 dpi, and to SVG
//
// Whole commands, their ratios and peak memory: bench/run-chart.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "plan_gen.hpp"
#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/chart.hpp"

namespace {

using namespace quorvane;

std::string temp_file(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quorvane_chart_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

void BM_BuildChartFigure(benchmark::State& state) {
    ChartConfig config = parse_chart(bench::make_plan_json(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        plot::Figure figure = render::build_chart_figure(config, {});
        benchmark::DoNotOptimize(figure.panes.size());
    }
}
BENCHMARK(BM_BuildChartFigure)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void save_chart(benchmark::State& state, const char* name) {
    ChartConfig config = parse_chart(bench::make_plan_json(static_cast<int>(state.range(0))));
    plot::Figure figure = render::build_chart_figure(config, {});
    std::string path = temp_file(name);
    for (auto _ : state)
        plot::save(figure, path, 150);
    std::filesystem::remove(path);
}

void BM_SaveChartPng(benchmark::State& state) {
    save_chart(state, "chart.png");
}
BENCHMARK(BM_SaveChartPng)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveChartSvg(benchmark::State& state) {
    save_chart(state, "chart.svg");
}
BENCHMARK(BM_SaveChartSvg)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
