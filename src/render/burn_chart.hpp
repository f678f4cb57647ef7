// The burn chart: one stacked bar per period bucket of the burn matrix, series in their
// colours, amounts on the vertical axis in the field's own format.
#pragma once

#include <functional>
#include <string>

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/burn_matrix.hpp"
#include "render/style.hpp"

namespace quorvane::render {

// "1.  Phase A", "1.2  A2"; the name alone without a number or with number_tasks off.
std::string _burn_series_label(const BurnSeries& series, const ResolvedStyle& style);

// "{field title} per {period title}", such as "Labor Cost per Quarter".
std::string burn_axis_title(const BurnMatrix& matrix);
// "{title} Burn by {period title}", with the field title when the description has no title.
std::string burn_chart_title(const BurnMatrix& matrix);

// The chart as a scene, without writing anything. `check_page`, when given, sees the figure's
// width and height in inches before any bar is made: it may throw to stop a page that could
// never be saved (a daily chart over centuries). With `cumulative`, a line through each
// period's running total (at the bar's centre) stands over the bars, on the same value axis,
// with a legend entry CUMULATIVE_LABEL.
plot::Figure build_burn_chart_figure(
    const BurnMatrix& matrix,
    const std::function<void(double width_in, double height_in)>& check_page = {},
    bool cumulative = false);
inline constexpr const char* CUMULATIVE_LABEL = "Cumulative";
inline constexpr const char* CUMULATIVE_COLOR = "#333333";

}  // namespace quorvane::render
