// The horizontal time scale of a chart's bar pane: range, snapping, ticks and grid lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/rows.hpp"

namespace quorvane::detail {

enum class TickUnit { year, quarter, month, week, day };

// "year", "Quarters ", "MONTH"...: trimmed and lower-cased, singular or plural.
std::optional<TickUnit> tick_unit_of(std::string_view key);

// The period start on or before `d`; a key that names no unit leaves the date unchanged.
Date _snap_to_tick_start(const Date& d, std::string_view key);
Date _snap_to_tick_start(const Date& d, TickUnit unit);
// `d` itself when it is a period start, else the next period start.
Date _snap_to_tick_end(const Date& d, std::string_view key);
Date _snap_to_tick_end(const Date& d, TickUnit unit);
// Period starts from the one on or before `start` up to `end` inclusive.
std::vector<Date> _iter_ticks(const Date& start, const Date& end, std::string_view key);
std::vector<Date> ticks_of(const Date& start, const Date& end, TickUnit unit);
// How many positions ticks_of gives, without listing them.
long tick_count(const Date& start, const Date& end, TickUnit unit);

// Major and minor ticks (each with its grid line) that one chart may draw: daily ticks over
// about 136 years, or the default years and quarters over the whole calendar (50 000). No
// readable chart comes near; past it the chart fails instead of spending minutes and
// gigabytes on lines that merge into one grey area.
inline constexpr long MAX_CHART_TICKS = 100000;

// The unit of a tick setting; fails with "Unknown tick spec …" for anything else.
TickUnit _tick_locator_fmt(const Json& key);
// "2025", "Q2 2025", "Apr '25", "Mar 03".
std::string tick_label(const Date& d, TickUnit unit);

struct DateRange {
    Date first;
    Date last;
};
// The dates the rows span, or the description's start/end, or today + 30 days.
DateRange _compute_date_range(const std::vector<Row>& rows, const ChartConfig& config);
// The day `first` and the next; on the last day of the calendar, the day before and it.
DateRange one_day_from(const Date& first);
// Padded by 2 % (at least a day) and snapped to the minor key or a unit fit for the span.
DateRange pad_and_snap(const DateRange& range, const Style& style);

// Where the date axis puts its tick marks and labels. `marks_only` is the setting "default":
// marks on both sides, no labels.
enum class TickPosition { top, bottom, both, marks_only, none };
// The style's tick_position (lower-cased; top when not set); absent for an unknown word, which
// fails only when the axis is drawn (_style_bar_axis), after the tick units are checked.
std::optional<TickPosition> tick_position_of(const Style& style);
constexpr bool labels_on_top(std::optional<TickPosition> p) {
    return p == TickPosition::top || p == TickPosition::both;
}
constexpr bool labels_below(std::optional<TickPosition> p) {
    return p == TickPosition::bottom || p == TickPosition::both;
}

// Background, data ranges, ticks, labels, frame lines and grid lines of the bar pane.
void _style_bar_axis(plot::Pane& pane, const Date& range_start, const Date& range_end, double y_low,
                     double y_high, const Style& style);

}  // namespace quorvane::detail
