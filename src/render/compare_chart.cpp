/*
 * Builds and writes the compare chart, where each merged row shows a label, the planned side as an
 * outline and the actual side as a fill. The figure builder resolves the planned plan's style once
 * and uses it for every row. It lays out the page with the merged rows' label lines, the title and
 * a callback that computes the date range from both sides of the rows and both configs. It then
 * fills figure pane 0 with labels and pane 1 with days-off shading and bars or markers. The render
 * functions schedule the plans when no schedules are given, pass a page-size check tied to the
 * output path, and save the figure.
 */
#include "render/compare_chart.hpp"

#include <algorithm>
#include <optional>

#include "render/chart.hpp"
#include "render/day_shading.hpp"
#include "render/row_drawing.hpp"
#include "render/style.hpp"
#include "render/text.hpp"
#include "render/z_order.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

// Heights are in row units, and the cap keeps a bar inside its row: a bar_height of 0.8 gives an
// outline of 0.8 × 1.18 = 0.944, capped to 0.85, and a fill of 0.8 × 0.64 = 0.512.
constexpr double MAX_BAR_HEIGHT = 0.85;
constexpr double OUTLINE_HEIGHT_FACTOR = 1.18;
constexpr double FILL_HEIGHT_FACTOR = 0.64;
// An outlined marker is 1.22 times the filled size, so the planned ring stays visible around an
// actual marker of the same nominal size.
constexpr double OUTLINE_MARKER_FACTOR = 1.22;
constexpr double BAR_OUTLINE_WIDTH = 2.0;
constexpr double MARKER_OUTLINE_WIDTH = 1.8;

// An absent date is no bound here. With one side empty the other is returned as it is, and both
// empty gives nullopt.
std::optional<Date> earliest(const std::optional<Date>& x, const std::optional<Date>& y) {
    if (!x)
        return y;
    if (!y)
        return x;
    return std::min(*x, *y);
}

std::optional<Date> latest(const std::optional<Date>& x, const std::optional<Date>& y) {
    if (!x)
        return y;
    if (!y)
        return x;
    return std::max(*x, *y);
}

}  // namespace

double compare_outline_height(const ResolvedStyle& style) {
    return std::min(MAX_BAR_HEIGHT, style.bar_height.get() * OUTLINE_HEIGHT_FACTOR);
}

double compare_fill_height(const ResolvedStyle& style) {
    return std::min(MAX_BAR_HEIGHT, style.bar_height.get() * FILL_HEIGHT_FACTOR);
}

DateRange _compute_compare_date_range(const std::vector<CompareRow>& rows,
                                      const ChartConfig& planned, const ChartConfig& actual) {
    std::optional<Date> first_seen;
    std::optional<Date> last_seen;
    // A missing side adds nothing. Its start and end each go through earliest and latest, so a row
    // with only one date still widens the range to that date.
    auto take = [&](const std::optional<Row>& side) {
        if (!side)
            return;
        for (const std::optional<Date>& d :
             {side->dates->effective_start, side->dates->effective_end}) {
            first_seen = earliest(first_seen, d);
            last_seen = latest(last_seen, d);
        }
    };
    for (const CompareRow& row : rows) {
        take(row.planned);
        take(row.actual);
    }
    // The config bounds are merged the same way: the earlier of the two starts and the later of
    // the two ends.
    return chart_range(first_seen, last_seen, earliest(planned.start, actual.start),
                       latest(planned.end, actual.end));
}

void _draw_compare_row(plot::Pane& label_pane, plot::Pane& bar_pane, const CompareRow& row,
                       const ResolvedStyle& style, double indent_step, double left_margin_frac,
                       double figure_width) {
    // Rows sit one unit apart on y by their merged index. Labels are indented by depth steps from
    // the left margin fraction.
    double y = row.row_index;
    double x = left_margin_frac + row.depth * indent_step;
    FontSetting font{style.font_size.get(), row.bold};
    const std::string& label = row.label;
    label_pane.add(plot::Text{.x = x,
                              .y = y,
                              .text = label,
                              .ha = plot::HAlign::left,
                              .va = plot::VAlign::center,
                              .size = font.size,
                              .bold = font.bold,
                              .color = TEXT_COLOR,
                              .clip = plot::Clip::pane});
    // Only a removed row, with a planned side and no actual side, is struck through.
    if (row.is_removed())
        _draw_strike_line(label_pane, figure_width, x, y, label, font);
    // Each side picks milestone or bar from its own task. A task that is a milestone in one plan
    // and a bar in the other is drawn in both forms on the same row.
    if (row.planned) {
        if (row.planned->task->milestone) {
            _draw_compare_milestone(bar_pane, *row.planned, y, style, true);
        } else {
            _draw_compare_bar(bar_pane, *row.planned, y, style, true);
        }
    }
    if (row.actual) {
        if (row.actual->task->milestone) {
            _draw_compare_milestone(bar_pane, *row.actual, y, style, false);
        } else {
            _draw_compare_bar(bar_pane, *row.actual, y, style, false);
        }
    }
}

void _draw_compare_bar(plot::Pane& bar_pane, const Row& side, double y, const ResolvedStyle& style,
                       bool outlined) {
    // A side without a bar extent draws nothing.
    auto extent = bar_extent(side);
    if (!extent)
        return;
    double height = outlined ? compare_outline_height(style) : compare_fill_height(style);
    plot::RoundedBox box{.x = extent->start,
                         .y = y - height / 2,
                         .w = extent->end - extent->start,
                         .h = height,
                         .pad = 0.02,
                         .radius = 0.02};
    // Outline: no face, an edge in the side's colour at full alpha. Fill: no edge, alpha 0.9. The
    // z values set which of the two lies above the other.
    if (outlined) {
        box.face = "none";
        box.edge = side.color;
        box.edge_width = BAR_OUTLINE_WIDTH;
        box.z = Z_PLANNED_BAR;
        box.alpha = 1.0;
    } else {
        box.face = side.color;
        box.edge = "none";
        box.z = Z_ACTUAL_BAR;
        box.alpha = 0.9;
    }
    bar_pane.add(box);
}

void _draw_compare_milestone(plot::Pane& bar_pane, const Row& side, double y,
                             const ResolvedStyle& style, bool outlined) {
    const Task& task = *side.task;
    auto date = side.dates->milestone_day();
    // A side without a milestone day draws no marker.
    if (!date)
        return;
    double size = milestone_size(task, style);
    std::string color = _milestone_color(side, style);
    plot::Marker marker{.x = day_x(*date), .y = y, .code = _milestone_marker(task, style)};
    if (outlined) {
        marker.size = size * OUTLINE_MARKER_FACTOR;
        marker.face = "none";
        marker.edge = color;
        marker.edge_width = MARKER_OUTLINE_WIDTH;
        marker.z = Z_PLANNED_MARKER;
    } else {
        marker.size = size;
        marker.face = color;
        marker.edge = "none";
        marker.z = Z_ACTUAL_MARKER;
    }
    bar_pane.add(marker);
}

plot::Figure build_compare_chart_figure(const ChartConfig& planned, const ChartConfig& actual,
                                        const ChartOptions& options,
                                        const std::function<void(double, double)>& check_page) {
    // Schedules each plan, then builds the chart from those schedules.
    return build_compare_chart_figure(planned, schedule_plan(planned), actual,
                                      schedule_plan(actual), options, check_page);
}

plot::Figure build_compare_chart_figure(const ChartConfig& planned,
                                        const Schedule& planned_schedule, const ChartConfig& actual,
                                        const Schedule& actual_schedule,
                                        const ChartOptions& options,
                                        const std::function<void(double, double)>& check_page) {
    // The style comes from the planned plan only. It sets the heights, fonts and labels for every
    // row, including rows that exist only on the actual side.
    const ResolvedStyle style(planned.style);
    std::vector<CompareRow> rows = _prepare_compare_rows(planned, planned_schedule, style, actual,
                                                         actual_schedule, options.render_depth);
    std::string title = _compare_title(planned, actual);
    // The range callback captures rows and both configs by reference, so they must stay alive for
    // as long as the layout may call it.
    ChartLayout layout = lay_out_chart(
        style, chart_label_lines(rows), title,
        [&] { return _compute_compare_date_range(rows, planned, actual); }, check_page);
    plot::Figure figure = start_chart_figure(layout, style, title, options);
    // These references point into figure.panes. Adding panes to the figure while they are held
    // could invalidate them.
    plot::Pane& label_pane = figure.panes[0];
    plot::Pane& bar_pane = figure.panes[1];
    // The planned plan's calendar, as its style; else the actual plan's.
    shade_days_off(bar_pane, planned.calendar ? planned : actual, layout.scale, layout.y_low,
                   layout.y_high, layout.bar_width_in, options.dpi);
    for (const CompareRow& row : rows) {
        _draw_compare_row(label_pane, bar_pane, row, style, layout.labels.indent_step,
                          layout.labels.left_margin_frac, layout.page.width);
    }
    // The title is drawn only when the page layout has made room for it.
    if (layout.page.title_present)
        add_chart_title(figure, layout.page, layout.title, style);
    return figure;
}

}  // namespace quorvane::render

namespace quorvane {

void render_compare_chart(const ChartConfig& planned_config, const ChartConfig& actual_config,
                          const std::string& output_path, const ChartOptions& options) {
    // Schedules both configs, then renders them with the overload that takes schedules.
    render_compare_chart(planned_config, schedule_plan(planned_config), actual_config,
                         schedule_plan(actual_config), output_path, options);
}

void render_compare_chart(const ChartConfig& planned_config, const Schedule& planned_schedule,
                          const ChartConfig& actual_config, const Schedule& actual_schedule,
                          const std::string& output_path, const ChartOptions& options) {
    plot::Figure figure = render::build_compare_chart_figure(
        planned_config, planned_schedule, actual_config, actual_schedule, options,
        [&](double w, double h) { plot::check_page_size(w, h, output_path, options.dpi); });
    plot::save(figure, output_path, options.dpi);
}

}  // namespace quorvane
