/*
 * Builds a Gantt chart as a scene and, through render_chart, saves it. The page is laid out in a
 * fixed order. chart_page sets the pads and height from the row count. fit_chart_title grows them
 * for extra title lines. check_page sees that final size. Only then are the labels measured, which
 * fixes the bar pane's width; the time scale and ticks are chosen for that width.
 * build_chart_figure then draws onto the label pane and bar pane in layers: day shading, rows,
 * progress, critical path, deadlines, links, arrows, bar labels, the legend and last the title.
 * The `ends` and `marks` vectors carry bar-end positions from the earlier layers to the label
 * layer.
 */
#include "render/chart.hpp"

#include <algorithm>
#include <limits>

#include "plot/figure.hpp"
#include "plot/text.hpp"
#include "render/bar_labels.hpp"
#include "render/color_by.hpp"
#include "render/day_shading.hpp"
#include "render/link_drawing.hpp"
#include "render/progress_drawing.hpp"
#include "render/row_drawing.hpp"
#include "render/style.hpp"
#include "render/text.hpp"
#include "render/time_axis.hpp"
#include "render/title.hpp"
#include "support/json.hpp"

namespace quorvane::render {
namespace {

constexpr double INDENT_CHARACTERS = 3;
constexpr double LEFT_MARGIN_IN = 0.15;
constexpr double RIGHT_MARGIN_IN = 0.05;
constexpr double MIN_LABEL_WIDTH_IN = 0.8;
constexpr double MAX_LABEL_FRACTION = 0.6;

}  // namespace

ChartLabelLayout label_layout_for_width(double widest_needed, const ResolvedStyle& style,
                                        double fig_width) {
    double font_size = style.font_size.get();
    // Three characters at 0.55 of the font size each, converted from points to inches: a 10-point
    // font gives 16.5 points of indent.
    double indent_width = INDENT_CHARACTERS * font_size * 0.55 / plot::POINTS_PER_INCH;
    // Widest label plus both margins, never under the minimum: widest 2.0 in gives 0.15 + 2.0 +
    // 0.05 = 2.2 in.
    double label_width =
        std::max(MIN_LABEL_WIDTH_IN, LEFT_MARGIN_IN + widest_needed + RIGHT_MARGIN_IN);
    double requested = std::max(0.0, style.label_fraction.get());
    // The larger of the requested share (a negative request counts as 0) and the share the labels
    // need, capped at 0.6. On a 10 in page, 2.2 in of labels needs 0.22, so a request of 0.3 wins.
    // Labels needing 8 in would ask for 0.8 and get 0.6.
    double fraction = std::min(MAX_LABEL_FRACTION, std::max(requested, label_width / fig_width));
    // Indent and margin are shares of label_width, not of the pane's final width, even when the
    // fraction was raised or capped.
    return {fraction, indent_width / label_width, LEFT_MARGIN_IN / label_width};
}

ChartLabelLayout compute_label_layout(const std::vector<LabelLine>& lines,
                                      const ResolvedStyle& style, double fig_width) {
    double font_size = style.font_size.get();
    double indent_width = INDENT_CHARACTERS * font_size * 0.55 / plot::POINTS_PER_INCH;
    double widest = 0;
    // No label pane is wider than MAX_LABEL_FRACTION of the figure, so a label's text far
    // beyond that is neither measured nor shaped: a name of megabytes costs what fits. (The
    // indent step still follows the measured width, so the cut stays well past any real label.)
    double widest_useful = 16 * MAX_LABEL_FRACTION * fig_width;
    for (const LabelLine& line : lines) {
        // Each line is measured in its own weight, since bold text runs wider.
        FontSetting font{font_size, line.bold};
        double needed =
            line.depth * indent_width +
            _measure_text_width_in(plot::clip_to_width(line.text, widest_useful, font), font);
        widest = std::max(widest, needed);
    }
    return label_layout_for_width(widest, style, fig_width);
}

ChartPage chart_page(const ResolvedStyle& style, int n, bool title_present) {
    ChartPage page;
    // Clamped to one row, so an empty chart still gets a row's height and a non-zero y range.
    page.n = std::max(1, n);
    page.tick_position = tick_position_of(style);
    page.ticks_on_top = labels_on_top(page.tick_position);
    page.title_present = title_present;
    if (title_present) {
        // Ticks on top need room between the title and the bar pane. Five rows of 0.3 in with a
        // title, ticks on top and none below give a height of 1.5 + 0.9 + 0.25 = 2.65 in.
        page.top_pad = page.ticks_on_top ? 0.9 : 0.6;
    } else {
        page.top_pad = page.ticks_on_top ? 0.55 : 0.25;
    }
    bool ticks_below = labels_below(page.tick_position);
    page.bottom_pad = ticks_below ? 0.55 : 0.25;
    page.width = style.width.get();
    page.height = page.n * style.row_height.get() + page.top_pad + page.bottom_pad;
    return page;
}

std::string fit_chart_title(ChartPage& page, const std::string& title, const ResolvedStyle& style) {
    if (!page.title_present)
        return title;
    // The same size and weight add_chart_title draws with, so the wrap matches what is drawn.
    FittedTitle fitted = fit_title(title, page.width, FontSetting{style.font_size.get() + 3, true});
    page.title_extra_in = fitted.extra_in;
    page.top_pad += fitted.extra_in;
    page.height += fitted.extra_in;
    return fitted.text;
}

void add_chart_panes(plot::Figure& figure, const ChartPage& page, double label_fraction) {
    // Pane edges are figure fractions measured from the bottom, so both pads are divided by the
    // page height.
    double bottom = page.bottom_pad / page.height;
    double top = 1 - page.top_pad / page.height;
    figure.add_pane(plot::pane_by_edges(0, label_fraction, bottom, top));
    figure.add_pane(plot::pane_by_edges(label_fraction, 1, bottom, top));
}

void _style_label_axis(plot::Pane& pane, double y_low, double y_high) {
    pane.axis_on = false;
    pane.x_left = 0;
    pane.x_right = 1;
    // y_top takes the low value, so row 0 is drawn at the top and rows run downwards.
    pane.y_top = y_low;
    pane.y_bottom = y_high;
}

void add_chart_title(plot::Figure& figure, const ChartPage& page, const std::string& title,
                     const ResolvedStyle& style) {
    // The title's top edge sits a share k of the first-line pad below the figure's top. With a 0.6
    // in pad, k = 0.35 and a 3 in page, y = 1 - 0.6·0.35/3 = 0.93. Subtracting title_extra_in
    // keeps that spot when extra lines have grown the pad.
    double k = page.ticks_on_top ? 0.2 : 0.35;
    figure.add_text(plot::Text{.x = 0.5,
                               .y = 1 - (page.top_pad - page.title_extra_in) * k / page.height,
                               .text = title,
                               .coords = plot::Coords::figure,
                               .ha = plot::HAlign::center,
                               .va = plot::VAlign::top,
                               .size = style.font_size.get() + 3,
                               .bold = true});
}

ChartTimeScale chart_time_scale(const ResolvedStyle& style, const DateRange& range,
                                const std::function<std::vector<LabelLine>()>& lines) {
    double bar_width_in = 0;
    if (ticks_are_automatic(range, style)) {
        double page_width = style.width.get();  // as chart_page sizes it
        // Labels are measured only for automatic ticks, so a fixed tick setting never calls
        // `lines`.
        bar_width_in = bar_pane_width(page_width, compute_label_layout(lines(), style, page_width));
    }
    return {time_scale(range, style, bar_width_in), bar_width_in};
}

ChartLayout lay_out_chart(const ResolvedStyle& style, const std::vector<LabelLine>& lines,
                          const std::string& title, const std::function<DateRange()>& date_range,
                          const std::function<void(double, double)>& check_page) {
    ChartPage page = chart_page(style, static_cast<int>(lines.size()), !title.empty());
    std::string drawn_title = fit_chart_title(page, title, style);
    // Runs before any label is measured, so an oversized page is stopped before that cost.
    if (check_page)
        check_page(page.width, page.height);
    ChartLabelLayout labels = compute_label_layout(lines, style, page.width);
    double bar_width_in = bar_pane_width(page.width, labels);
    TimeScale scale = time_scale(date_range(), style, bar_width_in);
    AxisTicks ticks = axis_ticks(scale, style, bar_width_in);
    double y_low = -0.5;
    // Each row i is centred on y = i with half a unit on either side.
    double y_high = page.n - 0.5;
    return ChartLayout{page,  std::move(drawn_title), labels, bar_width_in,
                       scale, std::move(ticks),       y_low,  y_high};
}

plot::Figure start_chart_figure(const ChartLayout& layout, const ResolvedStyle& style,
                                const std::string& document_title, const ChartOptions& options) {
    const ChartPage& page = layout.page;
    plot::Figure figure{.width = page.width, .height = page.height, .background = style.background};
    figure.document_title = document_title;
    add_chart_panes(figure, page, layout.labels.label_fraction);
    plot::Pane& label_pane = figure.panes[0];
    plot::Pane& bar_pane = figure.panes[1];
    _style_label_axis(label_pane, layout.y_low, layout.y_high);
    _style_bar_axis(bar_pane, layout.scale, layout.ticks, layout.y_low, layout.y_high, style);
    _draw_date_line(bar_pane, options.date_line, options.date_line_color);
    // Bands fall on odd rows only, giving alternate shading.
    for (int i = 1; i < page.n; i += 2)
        _row_band(bar_pane, i, style);
    return figure;
}

plot::Figure build_chart_figure(const ChartConfig& config, const ChartOptions& options,
                                const std::function<void(double, double)>& check_page) {
    return build_chart_figure(config, schedule_plan(config), options, check_page);
}

plot::Figure build_chart_figure(const ChartConfig& config, const Schedule& schedule,
                                const ChartOptions& options,
                                const std::function<void(double, double)>& check_page) {
    const ResolvedStyle style(config.style);
    std::vector<Row> rows = _prepare_rows(config, schedule, style, options.render_depth);
    // Runs before layout and drawing so the rows' colours are set when _draw_row reads them.
    std::vector<ColorKey> color_keys = apply_color_by(rows, style);
    ChartLayout layout = lay_out_chart(
        style, chart_label_lines(rows), config.title,
        [&] { return _compute_date_range(rows, config); }, check_page);
    plot::Figure figure = start_chart_figure(layout, style, config.title, options);
    plot::Pane& label_pane = figure.panes[0];
    plot::Pane& bar_pane = figure.panes[1];
    shade_days_off(bar_pane, config, layout.scale, layout.y_low, layout.y_high, layout.bar_width_in,
                   options.dpi);
    for (const Row& row : rows) {
        _draw_row(label_pane, bar_pane, row, style, layout.labels.indent_step,
                  layout.labels.left_margin_frac);
    }
    LinkLook look = link_look(
        style, options.critical_path,
        (bar_pane.x_right - bar_pane.x_left) / (layout.bar_width_in * plot::POINTS_PER_INCH));
    // The calendar the schedule was worked out on; none: every day works.
    static const schedule::WorkCalendar every_day;
    draw_progress(bar_pane, rows, style, schedule.calendar ? *schedule.calendar : every_day);
    // What stands at the end of each bar, for the labels to keep clear of.
    std::vector<double> ends(rows.size(), -std::numeric_limits<double>::infinity());
    draw_critical_path(bar_pane, rows, style, look, &ends);
    std::vector<double> marks(rows.size(), -std::numeric_limits<double>::infinity());
    draw_deadlines(bar_pane, rows, style, look.days_per_point, &marks);
    draw_links(bar_pane, rows, look, &ends);
    draw_arrows(bar_pane, rows, config.arrows);
    // furthest is in the pane's data units, the same units as x_right.
    double furthest = draw_bar_labels(bar_pane, rows, style, look.days_per_point, ends, marks);
    if (!color_keys.empty()) {
        bar_pane.legend = color_legend(color_keys, style);
        // Beside the labels that run past the pane.
        double span = bar_pane.x_right - bar_pane.x_left;
        if (furthest > bar_pane.x_right && span > 0) {
            bar_pane.legend->x = std::max(
                bar_pane.legend->x, (furthest - bar_pane.x_left) / span + (bar_pane.legend->x - 1));
        }
    }
    if (layout.page.title_present)
        add_chart_title(figure, layout.page, layout.title, style);
    return figure;
}

}  // namespace quorvane::render

namespace quorvane {

void render_chart(const ChartConfig& config, const std::string& output_path,
                  const ChartOptions& options) {
    // Schedules the plan first, then draws the chart from that schedule.
    render_chart(config, schedule_plan(config), output_path, options);
}

void render_chart(const ChartConfig& config, const Schedule& schedule,
                  const std::string& output_path, const ChartOptions& options) {
    plot::Figure figure = render::build_chart_figure(
        config, schedule, options,
        [&](double w, double h) { plot::check_page_size(w, h, output_path, options.dpi); });
    plot::save(figure, output_path, options.dpi);
}

}  // namespace quorvane
