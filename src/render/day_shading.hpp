// Days off of the plan's calendar drawn as light bands beneath the bars.
#pragma once

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/time_axis.hpp"

namespace quorvane::render {

// A translucent cool grey: the row bands show through it, it stays lighter than the grid
// lines drawn over it, and its blue cast keeps it apart from the neutral row bands.
inline constexpr const char* SHADE_COLOR = "#6A7F99";
inline constexpr double SHADE_ALPHA = 0.13;
// Days narrower than this many pixels at the output's resolution are not shaded. At 2 px the
// weekends of a two-year plan on the default 14 in page (about 2.1 px a day at 150 dpi) already
// draw a fine stripe pattern over the whole pane that buries the grid; from 3 px on the bands
// read as weeks.
inline constexpr double MIN_SHADED_DAY_PX = 3.0;

// Whether days are wide enough to shade: `days` over `bar_width_in` inches at `dpi`.
bool days_wide_enough(long days, double bar_width_in, int dpi);

// Adds one band per run of consecutive days off within the scale, over the pane's full height
// (y_low to y_high), when the plan has a calendar that shades and days are wide enough.
// A band that meets holidays carries their names as its title.
void shade_days_off(plot::Pane& bar_pane, const ChartConfig& config, const TimeScale& scale,
                    double y_low, double y_high, double bar_width_in, int dpi);

}  // namespace quorvane::render
