// The horizontal time scale of a chart's bar pane: range, snapping, ticks and grid lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/models.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "support/calendar_units.hpp"

namespace quorvane::render {

// The calendar units of tick marks and of burn periods: the rows of support's unit table.
using TickUnit = support::CalendarUnit;
// Every unit, the finest first.
inline constexpr TickUnit TICK_UNITS[] = {TickUnit::day, TickUnit::week, TickUnit::month,
                                          TickUnit::quarter, TickUnit::year};
using support::next_period;
using support::period_start;
using support::step_period;
using support::unit_names_coarse_first;
using support::unit_names_fine_first_or;
// "day", "week", "month", "quarter" or "year".
inline std::string tick_unit_name(TickUnit unit) {
    return std::string(support::unit_row(unit).name);
}
// "year", "Quarters ", "MONTH"...: trimmed and lower-cased, singular or plural.
inline std::optional<TickUnit> tick_unit_of(std::string_view key) {
    return support::calendar_unit_of(key);
}
// `d` itself when it is a period start, else the next period start.
Date _snap_to_tick_end(const Date& d, TickUnit unit);
// Period starts from the one on or before `start` up to `end` inclusive.
std::vector<Date> ticks_of(const Date& start, const Date& end, TickUnit unit);
// How many positions ticks_of gives, without listing them.
inline long tick_count(const Date& start, const Date& end, TickUnit unit) {
    return support::period_count(start, end, unit);
}

// Major and minor ticks (each with its grid line) that one chart may draw: daily ticks over
// about 136 years, or the default years and quarters over the whole calendar (50 000). No
// readable chart comes near; past it the chart fails instead of spending minutes and
// gigabytes on lines that merge into one grey area.
inline constexpr long MAX_CHART_TICKS = 100000;

// The unit of a tick setting; fails with "Unknown tick spec …" for anything else ("auto"
// included: it names no unit until a range and a pane width choose one).
TickUnit _tick_locator_fmt(const Json& key);
// The setting "auto" (trimmed, any case) of major_tick or minor_tick.
bool is_auto_tick(const Json& key);
// "2025", "Q2 2025", "Apr '25", "Mar 03".
inline std::string tick_label(const Date& d, TickUnit unit) {
    return support::unit_row(unit).tick_label(d);
}

struct DateRange {
    Date first;
    Date last;
};
// The dates the rows span, or the description's start/end, or today + 30 days.
DateRange _compute_date_range(const std::vector<Row>& rows, const ChartConfig& config);
// The range of a chart: the given start and end where there are some, else the first and last
// dates seen, else today and 30 days on; a range that does not end after its start is one day.
DateRange chart_range(const std::optional<Date>& first_seen, const std::optional<Date>& last_seen,
                      const std::optional<Date>& given_start, const std::optional<Date>& given_end);
// The day `first` and the next; on the last day of the calendar, the day before and it.
DateRange one_day_from(const Date& first);

// The units an axis draws: labelled major ticks and, unless absent, unlabelled minor ones.
struct TickUnits {
    TickUnit major = TickUnit::year;
    std::optional<TickUnit> minor = TickUnit::quarter;
};
// The dates of a bar pane and the units of its ticks, decided together: an "auto" unit
// depends on the padded range, and the range is snapped to the minor unit.
struct TimeScale {
    Date start;
    Date end;
    TickUnits units;
    bool automatic = false;  // the major unit was chosen to fit ("auto", given or by default)
};

// The minor unit under an automatic choice: one step finer; none under days.
std::optional<TickUnit> finer_unit(TickUnit unit);
// Settings "auto" resolved. Of the major units whose widest labels (at the style's font size,
// TICK_LABEL_GAP_IN apart) fit `bar_width_in` over the padded range as snapped for that unit,
// the coarsest showing at least AUTO_TICK_LEAST_LABELS labels; failing that the one showing the
// most; years
// when none fits. An "auto" minor is one unit finer than the major (none under days). An
// absent minor_tick follows an "auto" major_tick; beside any other major it stays "quarter".
inline constexpr long AUTO_TICK_LEAST_LABELS = 4;
TickUnits choose_tick_units(const DateRange& padded, const ResolvedStyle& style,
                            double bar_width_in);
// Padding, tick units and snapping of a chart's date range; unknown tick settings fail here,
// the major one first. Without a major_tick, a range on which the default years would show
// fewer than two labels takes "auto" (and, without a minor_tick, its minor).
TimeScale time_scale(const DateRange& range, const ResolvedStyle& style, double bar_width_in);
// Whether time_scale reads `bar_width_in` for `range`: an "auto" setting, given or by default.
bool ticks_are_automatic(const DateRange& range, const ResolvedStyle& style);

// Space between two neighbouring tick labels, and the space an automatic unit leaves.
inline constexpr double TICK_LABEL_GAP_IN = 0.1;
// The smallest step k such that labels 0, k, 2k… (centred at `centres_in`, `widths_in` wide,
// in order) keep at least `gap_in` between neighbours; 1 when none collide or for fewer than
// two labels.
std::size_t label_step(const std::vector<double>& centres_in, const std::vector<double>& widths_in,
                       double gap_in);

// Where the date axis puts its tick marks and labels. `marks_only` is the setting "default":
// marks on both sides, no labels.
enum class TickPosition { top, bottom, both, marks_only, none };
// The style's tick_position (lower-cased; top when not set); absent for an unknown word, which
// fails only when the axis is drawn (_style_bar_axis), after the tick units are checked.
std::optional<TickPosition> tick_position_of(const ResolvedStyle& style);
constexpr bool labels_on_top(std::optional<TickPosition> p) {
    return p == TickPosition::top || p == TickPosition::both;
}
constexpr bool labels_below(std::optional<TickPosition> p) {
    return p == TickPosition::bottom || p == TickPosition::both;
}

// The ticks of a bar pane `bar_width_in` wide, with the major labels as drawn: when labels are
// shown, those that would collide are thinned to every k-th from the first inside the pane
// (label_step), the others blank; each tick mark and grid line stays. Fails when the axis
// would need more than MAX_CHART_TICKS ticks or the tick_position is unknown, in that order.
struct AxisTicks {
    std::vector<double> major;        // day numbers
    std::vector<std::string> labels;  // one per major tick
    std::vector<double> minor;
    TickPosition position = TickPosition::top;
    std::size_t inside = 0;           // major ticks inside the pane
    std::size_t step = 1;             // every step-th label inside the pane is kept
    std::vector<std::string> kept{};  // the labels drawn inside the pane, in order
};
AxisTicks axis_ticks(const TimeScale& scale, const ResolvedStyle& style, double bar_width_in);

// Background, data ranges, ticks, labels, frame lines and grid lines of the bar pane.
void _style_bar_axis(plot::Pane& pane, const TimeScale& scale, const AxisTicks& ticks, double y_low,
                     double y_high, const ResolvedStyle& style);

}  // namespace quorvane::render
