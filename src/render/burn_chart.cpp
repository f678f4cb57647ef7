#include "render/burn_chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "quorvane/quorvane.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "render/title.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {

using support::Decimal;

namespace {

constexpr double BAR_WIDTH = 0.72;
constexpr double TOTAL_EDGE_WIDTH = 0.8;
constexpr double STACK_EDGE_WIDTH = 0.7;
constexpr double LABEL_ROTATION = 35;
// Grid lines lie under the bars (z 1); the frame and the outward tick marks stay on top,
// where no bar can reach the marks.
constexpr double GRID_Z = 0.5;
constexpr double VALUE_MARGIN = 0.05;

// Bars are placed in binary floating point; amounts stay decimal up to this point.
double to_double(const Decimal& value) {
    return std::strtod(value.to_string().c_str(), nullptr);
}

// The value range: 0 stays a range end and each open side gets a 5 % margin. Zero-height
// bars stacked on others are no edges here (the facility would keep their bottom as an end
// and let the highest stack touch the frame).
void set_value_range(plot::Pane& pane, const std::vector<plot::Bar>& bars) {
    double lo = 0;
    double hi = 0;
    for (const plot::Bar& bar : bars) {
        lo = std::min({lo, bar.bottom, bar.bottom + bar.height});
        hi = std::max({hi, bar.bottom, bar.bottom + bar.height});
    }
    double span = hi - lo;
    if (!(span > 0)) {
        pane.y_bottom = 0;
        pane.y_top = 1;
        return;
    }
    pane.y_bottom = lo < 0 ? lo - VALUE_MARGIN * span : 0;
    pane.y_top = hi > 0 ? hi + VALUE_MARGIN * span : 0;
}

// The finest value step that the display format writes apart: 10^-places at the most
// decimals it shows (a power of ten a double can hold).
int finest_exponent(const NumericFormat& display) {
    std::int64_t places = display.shown_places();
    return -static_cast<int>(std::clamp<std::int64_t>(places, 0, 300));
}

// A tick label. Ticks are the chart's own, so where an amount of 28 significant digits
// cannot hold a tick with the format's decimals, it is written with as many as it can.
std::string tick_label(double position, const NumericFormat& display) {
    // Through the shortest text that reads back to the position: 0.1 is 0.1, not the binary
    // fraction nearest to it.
    auto amount = Decimal::parse(support::format_double(position));
    if (!amount)
        return {};
    NumericFormat fitted = display;
    std::int64_t room = amount->is_zero() ? std::numeric_limits<std::int64_t>::max()
                                          : Decimal::PRECISION - 1 - amount->adjusted();
    for (std::int64_t places = display.shown_places();; --places) {
        fitted.places = std::min(display.places, places);
        fitted.max_places = std::min(display.max_places, places);
        if (places > room && places > 0)
            continue;
        try {
            return _format_numeric_table_value(*amount, fitted);
        } catch (const Error&) {
            if (places <= 0)
                return amount->to_string();
        }
    }
}

}  // namespace

std::string _burn_series_label(const BurnSeries& series, const ResolvedStyle& style) {
    if (series.number.empty())
        return series.name;
    return numbered_label(series.number, series.name, style);
}

std::string burn_axis_title(const BurnMatrix& matrix) {
    return _default_table_title(matrix.field) + " per " + burn_period_title(matrix.period);
}

std::string burn_chart_title(const BurnMatrix& matrix) {
    std::string title =
        matrix.title.empty() ? _default_table_title(matrix.field) : support::strip(matrix.title);
    return title + " Burn by " + burn_period_title(matrix.period);
}

plot::Figure build_burn_chart_figure(
    const BurnMatrix& matrix,
    const std::function<void(double width_in, double height_in)>& check_page, bool cumulative) {
    const ResolvedStyle style(matrix.style);
    const auto n = matrix.periods.size();
    const auto s = matrix.series.size();
    double font_size = style.font_size.get();
    double small_size = std::max(font_size - 1, 8.0);
    double width = std::max(style.width.get(), 4.5 + static_cast<double>(n) * 0.65);
    double height = std::max(4.8, 3.6 + static_cast<double>(s - 1) * 0.2);
    std::string background = style.background;
    if (check_page)
        check_page(width, height);

    plot::Figure figure{.width = width, .height = height, .background = background};
    bool legend = s > 1 || cumulative;
    plot::Pane& pane = figure.add_pane(plot::pane_by_edges(0.1, legend ? 0.8 : 0.96, 0.22, 0.88));
    pane.background = background;

    bool only_total = matrix.only_total();
    double edge_width = only_total ? TOTAL_EDGE_WIDTH : STACK_EDGE_WIDTH;
    std::vector<double> running(n, 0.0);
    std::vector<plot::Bar> bars;
    bars.reserve(n * s);
    for (const BurnSeries& series : matrix.series) {
        for (std::size_t b = 0; b < n; ++b) {
            double value = to_double(series.values[b] * matrix.display_factor);
            bars.push_back(plot::Bar{.x = static_cast<double>(b),
                                     .width = BAR_WIDTH,
                                     .bottom = running[b],
                                     .height = value,
                                     .face = series.color,
                                     .edge = "white",
                                     .edge_width = edge_width});
            running[b] += value;
        }
    }
    for (const plot::Bar& bar : bars)
        pane.add(bar);
    plot::autoscale_bars(pane);  // the bucket range
    set_value_range(pane, bars);
    // The running total has an axis of its own on the right: on the bars' axis it would
    // flatten them.
    std::vector<double> total_so_far(n, 0.0);
    if (cumulative) {
        double sum = 0;
        std::vector<plot::Bar> reach;
        for (std::size_t b = 0; b < n; ++b) {
            total_so_far[b] = sum += running[b];
            reach.push_back(plot::Bar{.bottom = 0, .height = total_so_far[b]});
        }
        plot::Pane& line_pane = figure.add_pane(plot::Pane{.left = pane.left,
                                                           .bottom = pane.bottom,
                                                           .width = pane.width,
                                                           .height = pane.height,
                                                           .x_left = pane.x_left,
                                                           .x_right = pane.x_right,
                                                           .background = "none"});
        set_value_range(line_pane, reach);
        for (std::size_t b = 0; b + 1 < n; ++b) {
            line_pane.add(plot::Segment{.x0 = static_cast<double>(b),
                                        .y0 = total_so_far[b],
                                        .x1 = static_cast<double>(b + 1),
                                        .y1 = total_so_far[b + 1],
                                        .color = CUMULATIVE_COLOR,
                                        .width = 2.0,
                                        .z = 3});
        }
        for (std::size_t b = 0; b < n; ++b) {
            line_pane.add(plot::Marker{.x = static_cast<double>(b),
                                       .y = total_so_far[b],
                                       .code = "o",
                                       .size = 5,
                                       .face = CUMULATIVE_COLOR,
                                       .z = 3.1});
        }
    }

    plot::Axis& x_axis = pane.x_axis;
    for (std::size_t b = 0; b < n; ++b) {
        x_axis.major.push_back(static_cast<double>(b));
        x_axis.labels.push_back(matrix.periods[b].label);
    }
    x_axis.label_size = small_size;
    x_axis.label_rotation = LABEL_ROTATION;
    x_axis.label_ha = plot::HAlign::right;

    plot::Axis& y_axis = pane.y_axis;
    NumericFormat display = _numeric_display_spec(matrix.spec, matrix.display_factor);
    // Value steps the labels can write apart; a range below one step grows to it, so that it
    // still shows two ticks.
    int finest = finest_exponent(display);
    double step = std::pow(10.0, finest);
    if (pane.y_top > 0 && pane.y_top < step)
        pane.y_top = step;
    if (pane.y_bottom < 0 && pane.y_bottom > -step)
        pane.y_bottom = -step;
    y_axis.major = plot::nice_ticks(pane.y_bottom, pane.y_top, 9, finest);
    y_axis.label_fn = [display](double position) { return tick_label(position, display); };
    y_axis.title = burn_axis_title(matrix);
    y_axis.title_size = font_size;
    double legend_x = 1.01;
    if (cumulative) {
        plot::Pane& line_pane = figure.panes.back();
        plot::Axis& right = line_pane.y_axis;
        if (line_pane.y_top > 0 && line_pane.y_top < step)
            line_pane.y_top = step;
        right.major = plot::nice_ticks(line_pane.y_bottom, line_pane.y_top, 9, finest);
        right.label_fn = y_axis.label_fn;
        right.tick_side = plot::Side::right;
        right.label_side = plot::Side::right;
        right.title = std::string(CUMULATIVE_LABEL) + " " +
                      support::to_lower(_default_table_title(matrix.field));
        right.title_size = font_size;
        line_pane.spines = plot::Spines{.left = {.visible = false},
                                        .right = {.visible = false},
                                        .bottom = {.visible = false},
                                        .top = {.visible = false}};
        // The legend stands beyond the right axis: its widest label, the title line and pads.
        double widest = 0;
        for (double position : right.major)
            widest = std::max(widest, _measure_text_width_in(right.label_fn(position),
                                                             FontSetting{right.label_size, false}));
        double beyond_in =
            widest +
            (right.major_style.length + right.major_style.pad + 4) / plot::POINTS_PER_INCH +
            font_size * 1.4 / plot::POINTS_PER_INCH;
        legend_x += beyond_in / (pane.width * width);
    }
    std::string grid_color = style.grid_color;
    for (double y : y_axis.major) {
        pane.add(plot::HLine{.y = y, .color = grid_color, .width = 1.0, .z = GRID_Z, .alpha = 0.8});
    }

    // The title is centred on the pane and grows upwards line by line: it is wrapped to what
    // stays within the figure on both sides of that centre.
    double centre = pane.left + pane.width / 2;
    double title_room = 2 * std::min(centre, 1 - centre) * width;
    figure.document_title = burn_chart_title(matrix);
    pane.title =
        fit_title(figure.document_title, title_room, FontSetting{font_size + 2, true}).text;
    pane.title_size = font_size + 2;
    pane.title_bold = true;

    if (legend) {
        plot::Legend entries{
            .x = legend_x, .y = 1.0, .coords = plot::Coords::pane, .size = small_size};
        for (const BurnSeries& series : matrix.series) {
            entries.entries.push_back(plot::LegendEntry{.label = _burn_series_label(series, style),
                                                        .face = series.color,
                                                        .edge = "white",
                                                        .edge_width = edge_width});
        }
        if (cumulative)
            entries.entries.push_back(
                plot::LegendEntry{.label = CUMULATIVE_LABEL, .face = CUMULATIVE_COLOR});
        pane.legend = std::move(entries);
    }
    return figure;
}

}  // namespace quorvane::render

namespace quorvane {

void render_burn_chart(const ChartConfig& config, const std::string& output_path,
                       const BurnOptions& options) {
    render_burn_chart(config, schedule_plan(config), output_path, options);
}

void render_burn_chart(const ChartConfig& config, const Schedule& schedule,
                       const std::string& output_path, const BurnOptions& options) {
    render::BurnMatrix matrix = render::_build_burn_matrix(
        config, schedule, options.field, options.period, options.group_by, options.display_factor);
    plot::save(
        render::build_burn_chart_figure(
            matrix,
            [&](double w, double h) { plot::check_page_size(w, h, output_path, options.dpi); },
            options.cumulative),
        output_path, options.dpi);
}

}  // namespace quorvane
