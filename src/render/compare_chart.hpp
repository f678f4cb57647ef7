// The compare chart: the Gantt page with planned outlines and actual fills on each row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/compare_rows.hpp"
#include "render/style.hpp"
#include "render/time_axis.hpp"

namespace quorvane::render {

// Heights in rows: the outline stands around the fill, both held below a full row.
double compare_outline_height(const ResolvedStyle& style);
double compare_fill_height(const ResolvedStyle& style);

// From the earliest to the latest date of both sides of every row; the descriptions'
// start (earliest of the two) and end (latest of the two) take precedence.
DateRange _compute_compare_date_range(const std::vector<CompareRow>& rows,
                                      const ChartConfig& planned, const ChartConfig& actual);

// The chart label with the display name: "3.  (Added task)", "1.2  Kept task".

// Label (struck through for a removed row), then the planned side as outline and the actual
// side as fill, each after its own task's kind.
void _draw_compare_row(plot::Pane& label_pane, plot::Pane& bar_pane, const CompareRow& row,
                       const ResolvedStyle& style, double indent_step, double left_margin_frac,
                       double figure_width);
// `outlined`: the planned side (edge only); otherwise the actual side (fill only).
void _draw_compare_bar(plot::Pane& bar_pane, const Row& side, double y, const ResolvedStyle& style,
                       bool outlined);
void _draw_compare_milestone(plot::Pane& bar_pane, const Row& side, double y,
                             const ResolvedStyle& style, bool outlined);

// The whole compare chart as a scene, without writing anything; `check_page` as for
// build_chart_figure.
plot::Figure build_compare_chart_figure(
    const ChartConfig& planned, const Schedule& planned_schedule, const ChartConfig& actual,
    const Schedule& actual_schedule, const ChartOptions& options,
    const std::function<void(double width_in, double height_in)>& check_page = {});
// The same for plans not scheduled yet.
plot::Figure build_compare_chart_figure(
    const ChartConfig& planned, const ChartConfig& actual, const ChartOptions& options,
    const std::function<void(double width_in, double height_in)>& check_page = {});

}  // namespace quorvane::render
