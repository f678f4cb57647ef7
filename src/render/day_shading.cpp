/*
 * Shades the plan calendar's days off as translucent bands over the bar pane's full height.
 * Shading is skipped when the plan has no calendar, its calendar does not ask for shading, or days
 * would be too narrow at the output resolution.
 */
#include "render/day_shading.hpp"

#include "render/z_order.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"

namespace quorvane::render {

bool days_wide_enough(long days, double bar_width_in, int dpi) {
    // For example, 14 in at 150 dpi gives 2100 px. A 730-day scale needs 2190 px, so it is not
    // shaded, while 365 days need 1095 px and are shaded. A span of zero or fewer days is never
    // shaded.
    return days > 0 && bar_width_in * dpi >= MIN_SHADED_DAY_PX * static_cast<double>(days);
}

void shade_days_off(plot::Pane& bar_pane, const ChartConfig& config, const TimeScale& scale,
                    double y_low, double y_high, double bar_width_in, int dpi) {
    if (!config.calendar || !config.calendar->shade)
        return;
    // The scale's span in days, from its start to its end day number.
    long days = support::day_number(scale.end) - support::day_number(scale.start);
    if (!days_wide_enough(days, bar_width_in, dpi))
        return;
    schedule::WorkCalendar calendar = schedule::calendar_of(config);
    // One rectangle per run, placed from run.first's day number to run.end's and titled with the
    // run's name for tooltips.
    for (const Holiday& run : calendar.days_off(scale.start, scale.end)) {
        double first = static_cast<double>(support::day_number(run.first));
        double end = static_cast<double>(support::day_number(run.end));
        bar_pane.add(plot::Rect{.x = first,
                                .y = y_low,
                                .w = end - first,
                                .h = y_high - y_low,
                                .face = SHADE_COLOR,
                                .z = Z_SHADE,
                                .alpha = SHADE_ALPHA,
                                .title = run.name});
    }
}

}  // namespace quorvane::render
