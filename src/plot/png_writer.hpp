// PNG files written in strips, so that images taller or wider than Cairo's surfaces can
// be saved within a bounded amount of memory. Internal to the drawing facility.
#pragma once

#include <string>

#include "plot/figure.hpp"
#include "plot/layout.hpp"

namespace quorvane::plot {

// Paints the laid-out `figure` at `dpi` and writes it to `path` atomically, with its dpi
// stored in the file.
void save_png(const Figure& figure, const Scene& scene, const Box& page, const std::string& path,
              int dpi);

}  // namespace quorvane::plot
