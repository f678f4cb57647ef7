/*
 * Builds a chart's time axis: the padded and snapped date range, the major and minor tick units,
 * the tick positions and labels, and the pane styling. time_scale pads the data range, snaps it to
 * a minor unit and has choose_tick_units pick the units. When the default year ticks would show
 * fewer than two dates, it switches the ticks to "auto" but keeps the range. axis_ticks turns that
 * scale into day-number positions and labels, then thins the labels with label_step so that
 * neighbours do not overlap. _style_bar_axis puts the ticks, spines and grid lines on the pane,
 * whose x axis runs in day numbers.
 */
#include "render/time_axis.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "quorvane/quorvane.hpp"
#include "render/style.hpp"
#include "render/text.hpp"
#include "render/z_order.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {
namespace {

using support::add_days;
using support::day_number;

int year_of(const Date& d) {
    return static_cast<int>(d.year());
}

// The widest label a unit draws in the year `year`: digits are equally wide, so the months
// of one year show every width there is.
double widest_label_in(TickUnit unit, int year, double font_size) {
    double widest = 0;
    for (unsigned month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, so no month yields an invalid date.
        Date d(std::chrono::year(year), std::chrono::month(month), std::chrono::day(28));
        widest = std::max(widest, _measure_text_width_in(tick_label(d, unit), {font_size, false}));
    }
    return widest;
}

DateRange padded(const DateRange& range) {
    // A span of at least one day, padded by a fiftieth of it but never less than a day: a 200-day
    // range gets 4 days on each side.
    long span = std::max(1L, day_number(range.last) - day_number(range.first));
    long pad = std::max(1L, span / 50);
    // Padding stops at the ends of the calendar; 0001-01-01 is a Monday and a period start
    // of every unit, so snapping back from it stays inside too.
    Date start = support::from_day_number(
        std::max(day_number(range.first) - pad, day_number(support::FIRST_DATE)));
    Date end = support::from_day_number(
        std::min(day_number(range.last) + pad, day_number(support::LAST_DATE)));
    return {start, end};
}

DateRange snapped(const DateRange& range, std::optional<TickUnit> unit) {
    if (!unit)
        return range;
    return {period_start(range.first, *unit), _snap_to_tick_end(range.last, *unit)};
}

// Without a minor_tick the range snaps to a unit fit for its span.
std::optional<TickUnit> snap_unit_for_span(const DateRange& padded_range) {
    // Spans over a year snap to quarters, over 90 days to months, over 21 days to weeks; shorter
    // spans keep their padded days.
    long padded_span = day_number(padded_range.last) - day_number(padded_range.first);
    if (padded_span > 365)
        return TickUnit::quarter;
    if (padded_span > 90)
        return TickUnit::month;
    if (padded_span > 21)
        return TickUnit::week;
    return std::nullopt;
}

// An "auto" minor_tick, or an absent one beside an "auto" major_tick.
bool minor_follows_major(const ResolvedStyle& style) {
    // A truthy minor_tick decides for itself; only an absent or falsy one follows an "auto"
    // major_tick.
    return support::truthy(style.minor_tick) ? is_auto_tick(style.minor_tick)
                                             : is_auto_tick(style.major_tick);
}

}  // namespace

Date _snap_to_tick_end(const Date& d, TickUnit unit) {
    // A date already on a period start stays; any other moves forward to the next period start, so
    // the snapped range never loses its last day.
    Date start = period_start(d, unit);
    if (start == d)
        return d;
    // No period starts after the end of the calendar.
    return step_period(start, unit).value_or(support::LAST_DATE);
}

std::vector<Date> ticks_of(const Date& start, const Date& end, TickUnit unit) {
    std::vector<Date> ticks;
    // The first tick may fall before start, since it is the start of start's period; the loop ends
    // past end, or when step_period gives no further period.
    for (std::optional<Date> d = period_start(start, unit); d && *d <= end;
         d = step_period(*d, unit)) {
        ticks.push_back(*d);  // the calendar ends in 9999: after it, no next period
    }
    return ticks;
}

TickUnit _tick_locator_fmt(const Json& key) {
    // A key that is not text looks up nothing and so raises the error, which lists the unit names.
    std::string text = key.is_string() ? key.get<std::string>() : std::string();
    auto unit = key.is_string() ? tick_unit_of(text) : std::nullopt;
    if (!unit) {
        throw Error("Unknown tick spec " + support::quoted_form(key) +
                    ". Use: " + unit_names_coarse_first());
    }
    return *unit;
}

bool is_auto_tick(const Json& key) {
    // Matching ignores case and surrounding whitespace, so " AUTO " counts.
    return key.is_string() && support::to_lower(support::strip(key.get<std::string>())) == "auto";
}

std::optional<TickUnit> finer_unit(TickUnit unit) {
    switch (unit) {
        case TickUnit::year:
            return TickUnit::quarter;
        case TickUnit::quarter:
            return TickUnit::month;
        case TickUnit::month:
            return TickUnit::week;
        case TickUnit::week:
            return TickUnit::day;
        case TickUnit::day:
            break;
    }
    return std::nullopt;
}

TickUnits choose_tick_units(const DateRange& padded_range, const ResolvedStyle& style,
                            double bar_width_in) {
    bool major_auto = is_auto_tick(style.major_tick);
    bool minor_auto = minor_follows_major(style);
    TickUnits units;
    if (!major_auto)
        units.major = _tick_locator_fmt(style.major_tick_unit);
    if (!minor_auto)
        units.minor = _tick_locator_fmt(style.minor_tick_unit);
    if (major_auto) {
        double font_size = style.font_size.get();
        // The fewest labels that still say enough: three months over a ten-week plan say
        // less than its ten Mondays.
        std::optional<TickUnit> coarsest_enough;
        std::optional<TickUnit> most_labels;
        long most = -1;
        // coarsest_enough ends as the last unit, in TICK_UNITS order, that both fits its labels
        // and shows enough of them.
        for (TickUnit unit : TICK_UNITS) {
            // Fit on the range as drawn: snapping to the unit's minor widens it.
            std::optional<TickUnit> snap =
                minor_auto ? finer_unit(unit)
                           : (support::truthy(style.minor_tick) ? units.minor
                                                                : snap_unit_for_span(padded_range));
            DateRange drawn = snapped(padded_range, snap);
            double days =
                static_cast<double>(std::max(1L, day_number(drawn.last) - day_number(drawn.first)));
            // Inches between the unit's closest ticks. A shortest period of 28 days over 100 drawn
            // days on an 8 in bar gives 2.24 in.
            double spacing_in =
                static_cast<double>(support::unit_row(unit).shortest_days) * bar_width_in / days;
            double label_in = widest_label_in(unit, year_of(drawn.first), font_size);
            // A unit whose widest label plus the gap does not fit between its closest ticks is
            // never chosen.
            if (spacing_in < label_in + TICK_LABEL_GAP_IN)
                continue;
            // Labels inside the range: the first tick lies before it unless on its start.
            long shown = tick_count(drawn.first, drawn.last, unit) -
                         (period_start(drawn.first, unit) < drawn.first ? 1 : 0);
            if (shown >= AUTO_TICK_LEAST_LABELS)
                coarsest_enough = unit;
            // The strict comparison keeps the earlier unit when two show the same number of
            // labels.
            if (shown > most) {
                most = shown;
                most_labels = unit;
            }
        }
        // If no unit reaches AUTO_TICK_LEAST_LABELS, the unit with the most labels is used, and
        // year when no unit fits at all.
        units.major = coarsest_enough ? *coarsest_enough : most_labels.value_or(TickUnit::year);
    }
    // Under daily majors finer_unit gives nothing, so no minor ticks are drawn.
    if (minor_auto)
        units.minor = finer_unit(units.major);
    return units;
}

namespace {

// Without a major_tick the axis labels years, which leave a plan of a few weeks or months with
// one date label or none. Such a chart takes "auto" instead; a minor_tick that names no unit
// keeps the default, so that it fails as it always did.
bool default_ticks_show_no_dates(const DateRange& padded_range, const ResolvedStyle& style) {
    // An explicit major_tick is always kept as given.
    if (support::truthy(style.major_tick))
        return false;
    std::optional<TickUnit> snap = snap_unit_for_span(padded_range);
    if (support::truthy(style.minor_tick)) {
        if (is_auto_tick(style.minor_tick)) {
            // An "auto" minor beside the default year majors would be a quarter, so the range is
            // judged as snapped to quarters.
            snap = finer_unit(TickUnit::year);
        } else {
            snap = style.minor_tick.is_string() ? tick_unit_of(style.minor_tick.get<std::string>())
                                                : std::nullopt;
            // An unknown minor name keeps the default ticks, so that the name's error is raised
            // later when the units are parsed.
            if (!snap)
                return false;
        }
    }
    DateRange drawn = snapped(padded_range, snap);
    // Year labels inside the drawn range; fewer than two means the axis shows at most one date.
    long shown = tick_count(drawn.first, drawn.last, TickUnit::year) -
                 (period_start(drawn.first, TickUnit::year) < drawn.first ? 1 : 0);
    return shown < 2;
}

TimeScale scale_of(const DateRange& padded_range, const ResolvedStyle& style, double bar_width_in) {
    // The scale is built from these units, so the range snaps to the minor unit that was actually
    // chosen.
    TickUnits units = choose_tick_units(padded_range, style, bar_width_in);
    // The range aligns to the minor unit, the chosen one under "auto" (none under days: the
    // padded days stay); without any minor_tick, to a unit fit for the span.
    std::optional<TickUnit> snap = support::truthy(style.minor_tick) || minor_follows_major(style)
                                       ? units.minor
                                       : snap_unit_for_span(padded_range);
    DateRange drawn = snapped(padded_range, snap);
    return {drawn.first, drawn.last, units};
}

}  // namespace

bool ticks_are_automatic(const DateRange& range, const ResolvedStyle& style) {
    return is_auto_tick(style.major_tick) || is_auto_tick(style.minor_tick) ||
           default_ticks_show_no_dates(padded(range), style);
}

TimeScale time_scale(const DateRange& range, const ResolvedStyle& style, double bar_width_in) {
    // A minor_tick that is not text fails as it always did, before the units are looked up.
    if (support::truthy(style.minor_tick))
        style.minor_tick_text.get();
    DateRange padded_range = padded(range);
    TimeScale scale = scale_of(padded_range, style, bar_width_in);
    scale.automatic = is_auto_tick(style.major_tick);
    // Only the units change here; start and end still come from scale_of's snapping under the
    // original style.
    if (default_ticks_show_no_dates(padded_range, style)) {
        // The range stays as the default snaps it, so bars and page do not move; only the
        // ticks change.
        ResolvedStyle automatic = style;
        // A copy with major_tick forced to "auto", so the caller's style is not touched.
        automatic.major_tick = "auto";
        scale.units = choose_tick_units(padded_range, automatic, bar_width_in);
        scale.automatic = true;
    }
    return scale;
}

// Returns the smallest step k at which every k-th label, from the first, clears its neighbour by
// half of each width plus gap_in. Centres 0, 1, 2 with widths 1.5 and a gap of 0.1 fail at k = 1
// (1 < 1.6) and pass at k = 2.
std::size_t label_step(const std::vector<double>& centres_in, const std::vector<double>& widths_in,
                       double gap_in) {
    std::size_t n = std::min(centres_in.size(), widths_in.size());
    for (std::size_t k = 1; k < n; ++k) {
        bool clear = true;
        for (std::size_t i = 0; i + k < n && clear; i += k) {
            double room = centres_in[i + k] - centres_in[i];
            clear = room >= (widths_in[i] + widths_in[i + k]) / 2 + gap_in;
        }
        if (clear)
            return k;
    }
    // When no step clears, n keeps only the first label; the floor of 1 keeps the caller's modulo
    // off zero when there are no labels.
    return std::max<std::size_t>(n, 1);
}

DateRange _compute_date_range(const std::vector<Row>& rows, const ChartConfig& config) {
    std::optional<Date> earliest;
    std::optional<Date> latest;
    // Missing dates are skipped; the earliest and latest are taken over both starts and ends.
    auto take = [&](const std::optional<Date>& d) {
        if (!d)
            return;
        if (!earliest || *d < *earliest)
            earliest = d;
        if (!latest || *d > *latest)
            latest = d;
    };
    for (const Row& row : rows) {
        take(row.dates->effective_start);
        take(row.dates->effective_end);
    }
    return chart_range(earliest, latest, config.start, config.end);
}

DateRange chart_range(const std::optional<Date>& first_seen, const std::optional<Date>& last_seen,
                      const std::optional<Date>& given_start,
                      const std::optional<Date>& given_end) {
    Date today = support::today();
    // A given start or end overrides the data; with neither data nor given dates the range runs
    // from today to 30 days on.
    Date first = given_start ? *given_start : first_seen ? *first_seen : today;
    Date last = given_end ? *given_end : first_seen ? *last_seen : add_days(today, 30);
    // An empty or inverted range becomes a single day from its start.
    if (!(first < last))
        return one_day_from(first);
    return {first, last};
}

DateRange one_day_from(const Date& first) {
    // At the last calendar date the day is taken backwards, so the range stays inside the
    // calendar.
    if (first == support::LAST_DATE)
        return {add_days(first, -1), first};
    return {first, add_days(first, 1)};
}

std::optional<TickPosition> tick_position_of(const ResolvedStyle& style) {
    const std::optional<std::string>& text = style.tick_position_text.get();
    // An absent tick_position means "top". Words must match exactly, and "default" maps to marks
    // without labels.
    std::string position = text ? *text : "top";
    constexpr std::pair<std::string_view, TickPosition> WORDS[] = {
        {"top", TickPosition::top},   {"bottom", TickPosition::bottom},
        {"both", TickPosition::both}, {"default", TickPosition::marks_only},
        {"none", TickPosition::none},
    };
    for (const auto& [word, value] : WORDS) {
        if (position == word)
            return value;
    }
    return std::nullopt;
}

AxisTicks axis_ticks(const TimeScale& scale, const ResolvedStyle& style, double bar_width_in) {
    const Date& range_start = scale.start;
    const Date& range_end = scale.end;
    TickUnit major = scale.units.major;
    std::optional<TickUnit> minor = scale.units.minor;
    long tick_total = tick_count(range_start, range_end, major) +
                      (minor ? tick_count(range_start, range_end, *minor) : 0);
    // The tick counts are checked before any tick dates are built, so an oversized axis fails
    // early with a count in the message.
    if (tick_total > MAX_CHART_TICKS) {
        throw Error("the time axis would need " + std::to_string(tick_total) +
                    " ticks and grid lines (at most " + std::to_string(MAX_CHART_TICKS) +
                    " per chart); choose a longer major_tick or minor_tick");
    }
    std::vector<Date> major_dates = ticks_of(range_start, range_end, major);
    std::vector<Date> minor_dates =
        minor ? ticks_of(range_start, range_end, *minor) : std::vector<Date>();

    std::optional<TickPosition> position = tick_position_of(style);
    if (!position) {
        throw Error("Unknown tick_position " + support::quoted_form(style.tick_position) +
                    ". Use: top, bottom, both, default, none");
    }
    AxisTicks ticks;
    ticks.position = *position;
    for (const Date& d : major_dates) {
        ticks.major.push_back(static_cast<double>(day_number(d)));
        ticks.labels.push_back(tick_label(d, major));
    }
    for (const Date& d : minor_dates)
        ticks.minor.push_back(static_cast<double>(day_number(d)));

    // The labels inside the pane, measured once each (daily labels repeat every year).
    double x_left = static_cast<double>(day_number(range_start));
    double x_right = static_cast<double>(day_number(range_end));
    double span = x_right - x_left;
    // A relative tolerance, so a tick sitting on either end of the range still counts as inside
    // despite rounding.
    double eps = std::abs(span) * 1e-9;
    std::vector<std::size_t> shown;
    std::vector<double> centres;
    std::vector<double> widths;
    std::unordered_map<std::string, double> measured;
    // Label widths are measured only when some side shows labels; otherwise only the inside count
    // is kept.
    bool drawn = labels_on_top(position) || labels_below(position);
    for (std::size_t i = 0; i < ticks.major.size(); ++i) {
        double p = ticks.major[i];
        if (p < x_left - eps || p > x_right + eps)
            continue;
        shown.push_back(i);
        if (!drawn)
            continue;
        // Each distinct label text is measured once and reused through the cache.
        auto [it, fresh] = measured.try_emplace(ticks.labels[i], 0.0);
        if (fresh)
            it->second = _measure_text_width_in(ticks.labels[i], {style.font_size.get(), false});
        // The tick's distance from the bar's left edge, in inches.
        centres.push_back((p - x_left) / span * bar_width_in);
        widths.push_back(it->second);
    }
    ticks.inside = shown.size();
    if (drawn)
        ticks.step = label_step(centres, widths, TICK_LABEL_GAP_IN);
    // Of the ticks inside the pane, labels at multiples of step are kept and collected; the others
    // are blanked. Labels of ticks outside the pane are left as they are.
    for (std::size_t j = 0; j < shown.size(); ++j) {
        if (j % ticks.step != 0)
            ticks.labels[shown[j]].clear();
        else
            ticks.kept.push_back(ticks.labels[shown[j]]);
    }
    return ticks;
}

void _style_bar_axis(plot::Pane& pane, const TimeScale& scale, const AxisTicks& ticks, double y_low,
                     double y_high, const ResolvedStyle& style) {
    pane.axis_on = true;
    pane.background = style.background;
    pane.y_top = y_low;
    pane.y_bottom = y_high;
    pane.x_left = static_cast<double>(day_number(scale.start));
    pane.x_right = static_cast<double>(day_number(scale.end));

    plot::Side marks = plot::Side::none;
    plot::Side labels = plot::Side::none;
    switch (ticks.position) {
        case TickPosition::top:
            marks = labels = plot::Side::top;
            break;
        case TickPosition::bottom:
            marks = labels = plot::Side::bottom;
            break;
        case TickPosition::both:
            marks = labels = plot::Side::both;
            break;
        // "default" puts marks on both sides but draws no labels.
        case TickPosition::marks_only:
            marks = plot::Side::both;
            break;
        case TickPosition::none:
            break;
    }

    std::string grid = style.grid_color;
    plot::Axis& x = pane.x_axis;
    x.major = ticks.major;
    x.labels = ticks.labels;
    x.minor = ticks.minor;
    x.tick_side = marks;
    x.label_side = labels;
    x.major_style.pad = 4.0;
    x.minor_style = plot::TickStyle{.length = 4.0, .width = 0.6, .color = grid, .pad = 0.0};
    x.label_size = style.font_size.get();
    x.label_rotation = 0;
    pane.y_axis.tick_side = plot::Side::none;
    pane.y_axis.label_side = plot::Side::none;

    pane.spines.left.visible = false;
    pane.spines.right.visible = false;
    // A spine is drawn along each side that carries labels, in the grid colour.
    pane.spines.top = plot::Spine{.visible = labels_on_top(ticks.position), .color = grid};
    pane.spines.bottom = plot::Spine{.visible = labels_below(ticks.position), .color = grid};

    double major_width = style.major_grid_width.get();
    double minor_width = style.minor_grid_width.get();
    // Major grid lines take the style's major width; minor ones are dotted at the minor width.
    // Both share Z_GRID.
    for (double day : x.major) {
        pane.add(plot::VLine{.x = day, .color = grid, .width = major_width, .z = Z_GRID});
    }
    for (double day : x.minor) {
        pane.add(plot::VLine{.x = day,
                             .color = grid,
                             .width = minor_width,
                             .style = plot::LineStyle::dotted,
                             .z = Z_GRID});
    }
}

}  // namespace quorvane::render
