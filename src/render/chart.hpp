// The Gantt chart page: figure size, label pane beside bar pane, title, drawing order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/time_axis.hpp"

namespace quorvane::render {

struct ChartLabelLayout {
    double label_fraction;    // share of the figure width for the label pane
    double indent_step;       // one depth level, as a share of the label pane
    double left_margin_frac;  // where top-level labels begin, as a share of the label pane
};

// One row as the label layout sees it.
struct LabelLine {
    int depth;
    bool bold;
    std::string text;
};
// The layout for labels whose widest needs `widest_needed` inches (indent included).
ChartLabelLayout label_layout_for_width(double widest_needed, const ResolvedStyle& style,
                                        double fig_width);
ChartLabelLayout compute_label_layout(const std::vector<LabelLine>& lines,
                                      const ResolvedStyle& style, double fig_width);

// Sizes of a chart page that depend only on the style, the row count and the title.
struct ChartPage {
    int n;
    std::optional<TickPosition> tick_position;
    bool ticks_on_top;
    bool title_present;
    double top_pad;
    double bottom_pad;
    double width;
    double height;
    double title_extra_in = 0;  // part of the top pad taken by title lines beyond the first
};
ChartPage chart_page(const ResolvedStyle& style, int n, bool title_present);
// The title as drawn within the page's width; a title of several lines adds their height to
// the top pad and the page, so that the panes move down below it.
std::string fit_chart_title(ChartPage& page, const std::string& title, const ResolvedStyle& style);

// The bar pane's width in inches: the page's beside the label pane.
inline double bar_pane_width(double page_width, const ChartLabelLayout& labels) {
    return page_width * (1 - labels.label_fraction);
}

// Adds the label pane and then the bar pane, side by side over the rows' height.
void add_chart_panes(plot::Figure& figure, const ChartPage& page, double label_fraction);
// The label pane: data x 0..1, y from -0.5 (top) to n - 0.5 (bottom), nothing painted.
void _style_label_axis(plot::Pane& pane, double y_low, double y_high);
// The bold title centred over the figure, its top edge placed by the pads (as for a title of
// one line: further lines hang below it).
void add_chart_title(plot::Figure& figure, const ChartPage& page, const std::string& title,
                     const ResolvedStyle& style);

// A chart page laid out: its sizes, the title as drawn, the label pane, the time scale and the
// ticks with the labels actually kept. The chart, the compare chart and --check read it.
struct ChartLayout {
    ChartPage page;
    std::string title;  // as drawn
    ChartLabelLayout labels;
    double bar_width_in;
    TimeScale scale;
    AxisTicks ticks;
    double y_low;
    double y_high;
};
// The time axis of a chart without the rest of its layout: the scale lay_out_chart would
// choose and the bar pane's width it chose it for. The row labels (`lines`, asked for then) are
// measured only when the scale depends on that width, an "auto" tick setting; the width is 0
// otherwise.
struct ChartTimeScale {
    TimeScale scale;
    double bar_width_in;
};
ChartTimeScale chart_time_scale(const ResolvedStyle& style, const DateRange& range,
                                const std::function<std::vector<LabelLine>()>& lines);
// The labels of chart or compare rows as the label pane measures them.
template <class R>
std::vector<LabelLine> chart_label_lines(const std::vector<R>& rows) {
    std::vector<LabelLine> lines;
    lines.reserve(rows.size());
    for (const R& row : rows)
        lines.push_back(LabelLine{row.depth, row.bold, row.label});
    return lines;
}
// Lays out a chart of `lines.size()` rows. `check_page`, when given, sees the page's width and
// height in inches before any label is measured: it may throw to stop a page that could never
// be saved. `date_range` is asked once the bar pane's width is known.
ChartLayout lay_out_chart(const ResolvedStyle& style, const std::vector<LabelLine>& lines,
                          const std::string& title, const std::function<DateRange()>& date_range,
                          const std::function<void(double, double)>& check_page = {});
// The figure of a layout with what lies under the rows: both panes and their axes, the date
// line and the row bands. Rows, links and the title are the caller's.
plot::Figure start_chart_figure(const ChartLayout& layout, const ResolvedStyle& style,
                                const std::string& document_title, const ChartOptions& options);

// The whole chart as a scene, without writing anything. `check_page`, when given, sees the
// figure's width and height in inches as soon as the row count gives them, before any label
// is measured: it may throw to stop a page that could never be saved.
plot::Figure build_chart_figure(
    const ChartConfig& config, const Schedule& schedule, const ChartOptions& options,
    const std::function<void(double width_in, double height_in)>& check_page = {});
// The same for a plan not scheduled yet.
plot::Figure build_chart_figure(
    const ChartConfig& config, const ChartOptions& options,
    const std::function<void(double width_in, double height_in)>& check_page = {});

}  // namespace quorvane::render
