/*
 * Draws progress strips over Gantt bars. draw_progress skips milestones, rows with no or
 * non-positive progress and rows without a bar extent. For every other row it adds one rectangle,
 * centred on the row, from the bar's start and as wide as the bar times done_share. Without
 * progress_color, each strip takes its bar's colour darkened.
 */
#include "render/progress_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot/color.hpp"
#include "quorvane/error.hpp"
#include "render/z_order.hpp"
#include "schedule/progress.hpp"
#include "support/calendar.hpp"

namespace quorvane::render {
namespace {

// Any colour the bars accept (names too), towards black; "#RRGGBB".
std::string darker(const std::string& color) {
    plot::Color c = plot::parse_color(color);
    // Each channel is clamped to [0,1], scaled by 1 − PROGRESS_DARKENING and rounded. A full
    // channel of 1.0 gives 0.65 × 255 = 165.75, which rounds to 166 and is written A6.
    auto channel = [](double v) {
        return static_cast<int>(
            std::lround(std::clamp(v, 0.0, 1.0) * (1 - PROGRESS_DARKENING) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return text;
}

}  // namespace

double done_share(const schedule::WorkCalendar& calendar, const Date& start, const Date& end,
                  double progress) {
    double share = std::min(progress, 100.0) / 100.0;
    // An empty or inverted bar returns here, so the division at the end never meets a zero or
    // negative length.
    if (calendar.every_day_works() || !(start < end) || share <= 0)
        return share;
    long workdays = calendar.count_workdays(start, end);
    if (workdays <= 0)
        return share;  // no working day in the bar: its days stand in for them
    // With 10 working days at 45%, done is 4.5, whole is 4 and part is 0.5. x then becomes the day
    // number of next_workday(add_workdays(start, 4)) plus 0.5.
    double done = static_cast<double>(workdays) * share;
    long whole = static_cast<long>(std::floor(done));
    double part = done - static_cast<double>(whole);
    // The end of the whole working days done, then into the next working day by the rest.
    Date reached = whole > 0 ? calendar.add_workdays(start, whole) : start;
    double x = static_cast<double>(support::day_number(reached));
    if (part > 0 && whole < workdays)
        x = static_cast<double>(support::day_number(calendar.next_workday(reached))) + part;
    double first = static_cast<double>(support::day_number(start));
    double length = static_cast<double>(support::day_number(end)) - first;
    // The share is measured in calendar days over the whole bar. The clamp keeps the strip inside
    // the bar if the next working day falls past its end.
    return std::clamp((x - first) / length, 0.0, 1.0);
}

void draw_progress(plot::Pane& bar_pane, const std::vector<Row>& rows, const ResolvedStyle& style,
                   const schedule::WorkCalendar& calendar) {
    // Read before the first strip, so that a colour that cannot be read fails naming its key.
    bool colour_read = style.progress_color.empty();
    for (const Row& row : rows) {
        const Task& task = *row.task;
        const auto& progress = schedule::progress_of(*row.dates);
        if (task.milestone || !progress || *progress <= 0)
            continue;
        auto extent = bar_extent(row);
        if (!extent)
            continue;
        if (!colour_read) {
            try {
                plot::parse_color(style.progress_color);
            } catch (const Error& e) {
                throw Error(std::string("style.progress_color: ") + e.what());
            }
            colour_read = true;
        }
        double height = style.bar_height.get() * PROGRESS_STRIP_SHARE;
        bar_pane.add(plot::Rect{
            .x = extent->start,
            .y = row.row_index - height / 2,
            .w = (extent->end - extent->start) * done_share(calendar, *row.dates->effective_start,
                                                            *row.dates->effective_end, *progress),
            .h = height,
            .face = style.progress_color.empty() ? darker(row.color) : style.progress_color,
            .z = Z_PROGRESS});
    }
}

}  // namespace quorvane::render
