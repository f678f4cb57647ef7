// Progress on a Gantt chart's bars: a darker strip over each bar's done share.
#pragma once

#include <vector>

#include "plot/figure.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "schedule/work_calendar.hpp"

namespace quorvane::render {

// The strip's height as a share of the bar's.
inline constexpr double PROGRESS_STRIP_SHARE = 0.4;
// How much darker than its bar a strip is drawn when the style gives no progress_color.
inline constexpr double PROGRESS_DARKENING = 0.35;

// The share of the bar [start, end) that a progress (in percent) covers: up to the day by
// which that share of its working days is done, so that a strip and the status check agree
// across days off. Without days off (or without a working day in the bar) the share itself.
double done_share(const schedule::WorkCalendar& calendar, const Date& start, const Date& end,
                  double progress);

// One strip, centred in the bar, from its start over the done share, for every bar row whose
// task has progress (own or rolled up). Milestones get none. Fails on a progress that cannot
// be read.
void draw_progress(plot::Pane& bar_pane, const std::vector<Row>& rows, const ResolvedStyle& style,
                   const schedule::WorkCalendar& calendar);

}  // namespace quorvane::render
