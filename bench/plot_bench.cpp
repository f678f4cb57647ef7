// Speed of the drawing facility.
//
//   plot_bench --benchmark_filter=Measure      label measurement (target: <= 10 us each)
//   plot_bench --benchmark_filter=Save         busy chart vs empty page (target: <= 3x)
//   plot_bench --benchmark_filter=DeflateLevel deflate levels of the PNG writer
//   /usr/bin/time -v plot_bench --benchmark_filter=Tall   peak memory (target: < 150 MB)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "plot/layout.hpp"
#include "plot/png_writer.hpp"

namespace {

using namespace quorvane::plot;

std::string temp_file(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("quorvane_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// Every iteration measures a label never seen before, so the cache never helps.
void BM_MeasureDistinctLabel(benchmark::State& state) {
    static long counter = 0;
    char label[64];
    for (auto _ : state) {
        std::snprintf(label, sizeof label, "Task %07ld: design", counter++);  // 20 characters
        benchmark::DoNotOptimize(measure_text_width_in(label, 12, counter % 2 == 0));
    }
}
BENCHMARK(BM_MeasureDistinctLabel)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly();

// A chart page: a label pane and a bar pane of `rows` rows, 14 in wide.
Figure chart_page(int rows, bool busy) {
    double height = rows * 0.3 + 0.5;
    Figure fig{.width = 14, .height = height};
    double bottom = 0.25 / height;
    double top = 1 - 0.25 / height;
    Pane& labels = fig.add_pane(pane_by_edges(0, 0.15, bottom, top));
    labels.axis_on = false;
    labels.y_bottom = rows - 0.5;
    labels.y_top = -0.5;
    Pane& bars = fig.add_pane(pane_by_edges(0.15, 1, bottom, top));
    bars.axis_on = false;
    bars.x_left = 0;
    bars.x_right = 365;
    bars.y_bottom = rows - 0.5;
    bars.y_top = -0.5;
    if (!busy)
        return fig;
    for (int i = 0; i < rows; ++i) {
        bars.add(RoundedBox{.x = static_cast<double>((i * 7) % 330),
                            .y = i - 0.25,
                            .w = 35,
                            .h = 0.5,
                            .pad = 0.02,
                            .radius = 0.02,
                            .face = "#4472C4",
                            .z = 3,
                            .alpha = 0.9});
        labels.add(Text{.x = 0.05,
                        .y = static_cast<double>(i),
                        .text = "Task number " + std::to_string(i) + " of the plan",
                        .va = VAlign::center,
                        .size = 12,
                        .color = "#111111",
                        .clip = Clip::pane});
    }
    for (int m = 0; m < 100; ++m) {
        bars.add(VLine{.x = m * 3.65,
                       .color = "#DDDDDD",
                       .width = 0.5,
                       .style = m % 4 == 0 ? LineStyle::solid : LineStyle::dotted,
                       .z = 1});
    }
    return fig;
}

void BM_SaveChartPng(benchmark::State& state) {
    Figure fig = chart_page(1000, state.range(0) == 1);
    std::string path = temp_file("chart.png");
    for (auto _ : state)
        save(fig, path, 150);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    state.SetLabel(state.range(0) == 1 ? "1000 boxes, 1000 texts, 100 lines" : "empty page");
}
BENCHMARK(BM_SaveChartPng)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// A 5000-row chart at 150 dpi: about 2100 x 225 000 pixels, written in strips.
void BM_SaveTallPng(benchmark::State& state) {
    Figure fig = chart_page(5000, true);
    std::string path = temp_file("tall.png");
    for (auto _ : state)
        save(fig, path, 150);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveTallPng)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 1000-row chart page saved with each deflate level of the PNG writer, compressing on
// the painting thread: the differences between levels are the compression's. The last
// row saves with compression beside painting, as the program does.
void BM_PngDeflateLevel(benchmark::State& state) {
    Figure fig = chart_page(1000, true);
    Scene scene = lay_out(fig);
    Box page = page_points(fig, scene);
    PngSettings settings{.level = static_cast<int>(state.range(0)), .overlap = state.range(1) == 1};
    std::string path = temp_file("level.png");
    for (auto _ : state)
        save_png(fig, scene, page, path, 150, settings);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
    state.SetLabel("level " + std::to_string(settings.level) +
                   (settings.overlap ? ", beside painting" : ", after painting"));
}
BENCHMARK(BM_PngDeflateLevel)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
