// PNG files written in strips and tiles, so that images taller or wider than Cairo's
// surfaces can be saved within a bounded amount of memory. Internal to the drawing facility.
#pragma once

#include <cstdint>
#include <string>

#include "plot/figure.hpp"
#include "plot/layout.hpp"

namespace quorvane::plot {

// The largest PNG we write. Per side: what libpng and the readers built on it open by
// default, so every file we write can be read back. In all: 2^31 pixels, an 8 GB image for
// whoever decodes it and about ten seconds of painting and compressing here. Rows are
// painted a strip at a time, so the memory of a save does not grow with the height.
constexpr std::int64_t PNG_MAX_SIDE = 1000000;
constexpr std::int64_t PNG_MAX_PIXELS = std::int64_t{1} << 31;

// Throws quorvane::Error, in words that name the limits, unless an image of `width` x
// `height` pixels (as computed from the page, possibly not finite) can be written. With
// `lower_bound`, the size is what the page will at least measure, and the message says so.
void check_png_size(double width, double height, bool lower_bound = false);

// Deflate level of ISA-L igzip. Saving the 1000-row chart page of bench/plot_bench.cpp at
// 150 dpi (2131 x 45 075 px, BM_PngDeflateLevel, compression after painting on one thread,
// CPU time of the whole save, medians of 5 on a busy machine):
//   level 0  1865 ms  13.1 MB
//   level 1  2118 ms  10.4 MB
//   level 2  1973 ms  10.4 MB   (within the noise of level 1)
//   level 3  3516 ms  10.7 MB
// Level 1 compressed beside painting: 2810 ms of wall time against 3350 ms after it. Level 0 stores
// a quarter more for little gain; level 3 costs a second and a half and is larger. Charts are flat
// colour, so rows go unfiltered.
constexpr int PNG_DEFLATE_LEVEL = 1;

struct PngSettings {
    int level = PNG_DEFLATE_LEVEL;  // 0 to 3
    // Compress each strip on a second thread while the next one is painted. The file is
    // the same byte for byte either way.
    bool overlap = true;
};

// Paints the laid-out `figure` at `dpi` and writes it to `path` atomically, with its dpi
// stored in the file.
void save_png(const Figure& figure, const Scene& scene, const Box& page, const std::string& path,
              int dpi, const PngSettings& settings = {});

}  // namespace quorvane::plot
