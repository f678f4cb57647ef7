// Speed of the drawing facility.
//
//   plot_bench --benchmark_filter=Measure      label measurement (target: <= 10 us each)
//   plot_bench --benchmark_filter=Save         busy chart vs empty page (target: <= 3x)
//   plot_bench --benchmark_filter=Compression  zlib level and row filters for PNG
//   /usr/bin/time -v plot_bench --benchmark_filter=Tall   peak memory (target: < 150 MB)
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/figure.hpp"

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

// Rows of a rendered 1000-row chart, re-encoded with each setting into memory.
struct Raw {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<std::vector<unsigned char>> rows;
};

const Raw& chart_rows() {
    static Raw raw = [] {
        std::string path = temp_file("raw.png");
        save(chart_page(1000, true), path, 150);
        Raw r;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_read_info(png, info);
        r.width = png_get_image_width(png, info);
        r.height = png_get_image_height(png, info);
        r.rows.assign(r.height, std::vector<unsigned char>(png_get_rowbytes(png, info)));
        for (auto& row : r.rows)
            png_read_row(png, row.data(), nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        std::filesystem::remove(path);
        return r;
    }();
    return raw;
}

void count_bytes(png_structp png, png_bytep, png_size_t n) {
    *static_cast<std::size_t*>(png_get_io_ptr(png)) += n;
}
void no_flush(png_structp) {}

void BM_PngCompression(benchmark::State& state) {
    const Raw& raw = chart_rows();
    int level = static_cast<int>(state.range(0));
    int filters = state.range(1) == 0 ? PNG_FILTER_NONE : PNG_ALL_FILTERS;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &bytes, count_bytes, no_flush);
        png_set_IHDR(png, info, raw.width, raw.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, level);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
        png_write_info(png, info);
        for (const auto& row : raw.rows)
            png_write_row(png, row.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetLabel("level " + std::to_string(level) +
                   (state.range(1) == 0 ? ", no filter" : ", adaptive filters"));
}
BENCHMARK(BM_PngCompression)
    ->Args({6, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
