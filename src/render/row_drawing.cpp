/*
 * Adds a chart row's drawables to two panes, using the row's index as its y. _draw_row writes the
 * label, indented by depth, in the label pane, then hands the bar pane to _draw_milestone or
 * _draw_bar. Bars take their x range in day numbers from bar_extent, and a parent becomes a
 * bracket when bracket_parents is set. _row_band, _draw_date_line and draw_arrows add a background
 * band, a dashed line at a date, and curves that link rows by task id.
 */
#include "render/row_drawing.hpp"

#include <unordered_map>

#include "render/style.hpp"
#include "render/z_order.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::render {
// Rows sit at integer y, so a band of ±0.5 around row i meets the bands of its neighbours with no
// gap.
void _row_band(plot::Pane& bar_pane, int i, const ResolvedStyle& style) {
    bar_pane.add(
        plot::Band{.y0 = i - 0.5, .y1 = i + 0.5, .color = style.row_band_color, .z = Z_ROW_BAND});
}

void _draw_row(plot::Pane& label_pane, plot::Pane& bar_pane, const Row& row,
               const ResolvedStyle& style, double indent_step, double left_margin_frac) {
    double y = row.row_index;
    // The indent grows linearly with depth: with a margin of 0.01 and a step of 0.02, a row at
    // depth 2 starts at 0.05.
    double x = left_margin_frac + row.depth * indent_step;
    label_pane.add(plot::Text{.x = x,
                              .y = y,
                              .text = row.label,
                              .ha = plot::HAlign::left,
                              .va = plot::VAlign::center,
                              .size = style.font_size.get(),
                              .bold = row.bold,
                              .color = TEXT_COLOR,
                              .clip = plot::Clip::pane});
    if (row.task->milestone) {
        _draw_milestone(bar_pane, row, y, style);
    } else {
        _draw_bar(bar_pane, row, y, style);
    }
}

void _draw_bar(plot::Pane& bar_pane, const Row& row, double y, const ResolvedStyle& style) {
    auto extent = bar_extent(row);
    if (!extent)
        return;
    double height = style.bar_height.get();
    bool bracket = style.bracket_parents.get();  // a bad setting fails every chart with bars
    // The setting is read for every row that has an extent, parent or not, before the parent
    // check.
    if (row.task->is_parent() && bracket) {
        // A span, not work: a thin bar along the top with a tick down at each end.
        double top = y - height / 2;
        bar_pane.add(plot::Rect{.x = extent->start,
                                .y = top,
                                .w = extent->end - extent->start,
                                .h = height * BRACKET_SHARE,
                                .face = row.color,
                                .z = Z_BAR});
        for (double x : {extent->start, extent->end}) {
            bar_pane.add(plot::Segment{.x0 = x,
                                       .y0 = top,
                                       .x1 = x,
                                       .y1 = top + height,
                                       .color = row.color,
                                       .width = BRACKET_TICK_WIDTH,
                                       .z = Z_BAR});
        }
        return;
    }
    bar_pane.add(plot::RoundedBox{.x = extent->start,
                                  .y = y - height / 2,
                                  .w = extent->end - extent->start,
                                  .h = height,
                                  .pad = 0.02,
                                  .radius = 0.02,
                                  .face = row.color,
                                  .edge = "none",
                                  .z = Z_BAR,
                                  .alpha = 0.9});
}

void _draw_milestone(plot::Pane& bar_pane, const Row& row, double y, const ResolvedStyle& style) {
    const Task& task = *row.task;
    // A milestone without a day draws nothing.
    auto date = row.dates->milestone_day();
    if (!date)
        return;
    double size = milestone_size(task, style);
    // day_x puts the marker on the same day-number scale as the bars.
    bar_pane.add(plot::Marker{.x = day_x(*date),
                              .y = y,
                              .code = _milestone_marker(task, style),
                              .size = size,
                              .face = _milestone_color(row, style),
                              .edge = "none",
                              .z = Z_MILESTONE});
}

void _draw_date_line(plot::Pane& bar_pane, const std::optional<Date>& date,
                     const std::string& color) {
    if (!date)
        return;
    bar_pane.add(plot::VLine{.x = day_x(*date),
                             .color = color,
                             .width = 2.0,
                             .style = plot::LineStyle::dashed,
                             .z = Z_DATE_LINE,
                             .alpha = 0.95});
}

void draw_arrows(plot::Pane& bar_pane, const std::vector<Row>& rows,
                 const std::vector<Arrow>& arrows) {
    if (arrows.empty())
        return;
    const std::unordered_map<std::string, const Row*> by_id = rows_by_id(rows);
    for (const Arrow& arrow : arrows) {
        // Only rows whose task has a non-empty id are in the map (see rows_by_id), so an arrow
        // touching a row without an id is skipped.
        auto from = by_id.find(arrow.from_id.key());
        auto to = by_id.find(arrow.to_id.key());
        if (from == by_id.end() || to == by_id.end())
            continue;
        // The arrow leaves at the source task's end and arrives at the target task's start.
        const auto& end = from->second->dates->effective_end;
        const auto& start = to->second->dates->effective_start;
        if (!end || !start)
            continue;
        double x0 = day_x(*end);
        double x1 = day_x(*start);
        double y0 = from->second->row_index;
        double y1 = to->second->row_index;
        // Both control points sit at the midpoint x: the first at the source row's height and the
        // second at the target's. The curve therefore leaves and arrives horizontally. From x 10
        // to x 14, both bend at x 12.
        double mid = (x0 + x1) / 2;
        bar_pane.add(plot::Curve{.x0 = x0,
                                 .y0 = y0,
                                 .cx0 = mid,
                                 .cy0 = y0,
                                 .cx1 = mid,
                                 .cy1 = y1,
                                 .x1 = x1,
                                 .y1 = y1,
                                 .color = arrow.color,
                                 .width = 1.4,
                                 .z = Z_ARROW});
    }
}

}  // namespace quorvane::render
