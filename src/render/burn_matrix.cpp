#include "render/burn_matrix.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "quorvane/quorvane.hpp"
#include "render/color_by.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {

using support::CompactDecimal;
using support::Decimal;

namespace {

const char* const NEGATIVE_DEPTH_MESSAGE = "burn group depth must be >= 0";
const char* const GROUP_MESSAGE =
    "burn group must be 'total', 'leaf', or a non-negative integer depth";

// The exclusive end of the day `d`: the next day, or the end of the calendar after its last.
Date day_after(const Date& d) {
    return d >= support::LAST_DATE ? support::END_OF_CALENDAR : support::add_days(d, 1);
}

// A non-negative depth from a text of decimal digits of any script; saturates, since a depth
// beyond every lineage means the same as any other such depth.
std::optional<std::int64_t> digits_value(std::string_view text) {
    std::u32string chars = support::utf8_decode(text);
    if (chars.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char32_t c : chars) {
        int digit = support::digit_value(c);
        if (digit < 0)
            return std::nullopt;
        constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
        value = value > (MAX - digit) / 10 ? MAX : value * 10 + digit;
    }
    return value;
}

// The sources of a burn in outline order, each with its lineage.
struct SourceWalk {
    const Schedule& schedule;
    const std::string& field;
    std::vector<BurnAncestor> lineage{};
    std::vector<BurnSource> sources{};

    void enter(const OutlineVisit& at) {
        const Task& task = at.task;
        lineage.push_back(BurnAncestor{&task, at.depth, task.name, at.number, at.color});
        const ScheduledTask& dates = schedule.of(task);
        FieldValue raw = _task_field_value(task, dates, field);
        if (const Json* json = std::get_if<Json>(&raw)) {
            if (auto value = _parse_numeric_table_value(*json))
                add_source(task, dates, at.depth, at.number, at.color,
                           _readable_amount(*value, task, field));
        }
    }

    void add_source(const Task& task, const ScheduledTask& dates, int depth,
                    const std::string& number, const std::string& color, NumericValue value) {
        auto span = _task_burn_span(task, dates);
        if (!span) {
            throw Error("Task " + support::in_quotes(task.name) + " has numeric field " +
                        support::in_quotes(field) + " but no dates for burn allocation");
        }
        Decimal amount = value.amount;
        sources.push_back(BurnSource{&task, depth, task.name, number, color, std::move(amount),
                                     std::move(value), span->start, span->end, lineage});
    }
};

// rate × days for the overlap lengths of one source; a source meets few distinct lengths
// (1 for days, up to 7 for weeks, 28 to 31 and two partial ones for months).
class ProductCache {
  public:
    explicit ProductCache(const CompactDecimal& rate) : rate_(rate) {}
    const CompactDecimal& operator()(long days) {
        for (const auto& [d, product] : products_) {
            if (d == days)
                return product;
        }
        products_.emplace_back(days, support::multiply(rate_, whole(days)));
        return products_.back().second;
    }

  private:
    static CompactDecimal whole(long days) {
        return CompactDecimal{static_cast<support::Uint128>(days), 0, false};
    }
    const CompactDecimal& rate_;
    std::vector<std::pair<long, CompactDecimal>> products_;
};

}  // namespace

std::string burn_period_title(BurnPeriod period) {
    std::string name = tick_unit_name(period);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string burn_group_text(const BurnGroupBy& group) {
    switch (group.kind) {
        case BurnGroupKind::total:
            return "total";
        case BurnGroupKind::leaf:
            return "leaf";
        case BurnGroupKind::field:
            return "field:" + group.field;
        case BurnGroupKind::depth:
            break;
    }
    return std::to_string(group.depth);
}

BurnPeriod _normalize_burn_period(const Json& period) {
    auto unit = tick_unit_of(support::text_form(period));
    if (!unit)
        throw Error("burn period must be one of " + unit_names_fine_first_or());
    return *unit;
}

BurnGroupBy _normalize_burn_group_by(const Json& group) {
    if (group.is_number_unsigned()) {
        std::uint64_t depth = group.get<std::uint64_t>();
        return {BurnGroupKind::depth,
                static_cast<std::int64_t>(std::min<std::uint64_t>(
                    depth, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))};
    }
    if (group.is_number_integer()) {
        std::int64_t depth = group.get<std::int64_t>();
        if (depth < 0)
            throw Error(NEGATIVE_DEPTH_MESSAGE);
        return {BurnGroupKind::depth, depth};
    }
    std::string written = support::strip(support::text_form(group));
    if (support::to_lower(written.substr(0, 6)) == "field:") {
        std::string field = support::strip(written.substr(6));
        if (field.empty())
            throw Error("burn group field: needs a field name, as in field:owner");
        return {BurnGroupKind::field, 0, field};
    }
    std::string text = support::to_lower(written);
    if (text.empty() || text == "0")
        return {BurnGroupKind::depth, 0};
    if (text == "total" || text == "sum")
        return {BurnGroupKind::total, 0};
    if (text == "leaf" || text == "leaves" || text == "all")
        return {BurnGroupKind::leaf, 0};
    if (auto depth = digits_value(text))
        return {BurnGroupKind::depth, *depth};
    throw Error(GROUP_MESSAGE);
}

Date _next_period_start(const Date& d, BurnPeriod period) {
    // Only the last periods of the calendar reach past it; they end with it.
    if (d.year() < std::chrono::year(support::MAX_YEAR))
        return next_period(d, period);
    return std::min(step_period(d, period).value_or(support::END_OF_CALENDAR),
                    support::END_OF_CALENDAR);
}

std::string _format_period_label(const Date& start, BurnPeriod period) {
    return support::unit_row(period).period_label(start);
}

std::optional<BurnSpan> _task_burn_span(const Task& task, const ScheduledTask& dates) {
    std::optional<Date> start = dates.effective_start;
    if (task.milestone) {
        if (!start)
            return std::nullopt;
        return BurnSpan{*start, day_after(*start)};
    }
    std::optional<Date> end = dates.effective_end;
    if (!start && !end)
        return std::nullopt;
    if (!start)
        start = end;
    if (!end || *end <= *start)
        end = day_after(*start);
    return BurnSpan{*start, *end};
}

std::vector<BurnSource> _collect_burn_sources(const std::vector<Task>& tasks,
                                              const Schedule& schedule, const ResolvedStyle& style,
                                              const std::string& field) {
    // Unlike rows, a palette colour taken below the top level moves the counter on for every
    // later task, top-level ones included.
    SourceWalk walk{schedule, field};
    walk_outline(
        tasks, style, 0, PaletteCount::shared, [&](const OutlineVisit& at) { walk.enter(at); },
        [&] { walk.lineage.pop_back(); });
    return std::move(walk.sources);
}

BurnSeriesInfo _burn_series_for_source(const BurnSource& source, const BurnGroupBy& group,
                                       const Schedule* schedule) {
    if (group.kind == BurnGroupKind::total)
        return {BURN_TOTAL_KEY, "", "Total", -1, source.color};
    if (group.kind == BurnGroupKind::field) {
        // The task's own value, else its nearest ancestor's; colours are given once all
        // values are known.
        std::string value;
        for (auto it = source.ancestors.rbegin(); it != source.ancestors.rend() && value.empty();
             ++it) {
            if (it->task != nullptr && schedule != nullptr)
                value = field_text(*it->task, schedule->of(*it->task), group.field);
        }
        if (value.empty())
            value = BURN_NO_VALUE;
        return {"field:" + value, "", value, 0, ""};
    }
    const BurnAncestor* entry = &source.ancestors.back();
    if (group.kind == BurnGroupKind::depth &&
        group.depth < static_cast<std::int64_t>(source.ancestors.size())) {
        entry = &source.ancestors[static_cast<std::size_t>(group.depth)];
    }
    return {entry->number, entry->number, entry->name, entry->depth, entry->color};
}

BurnMatrix _build_burn_matrix(const ChartConfig& config, const std::string& field,
                              const Json& period_raw, const Json& group_raw,
                              const Json& display_factor) {
    return _build_burn_matrix(config, schedule_plan(config), field, period_raw, group_raw,
                              display_factor);
}

BurnMatrix _build_burn_matrix(const ChartConfig& config, const Schedule& schedule,
                              const std::string& field, const Json& period_raw,
                              const Json& group_raw, const Json& display_factor) {
    BurnMatrix matrix;
    matrix.field = field;
    matrix.period = _normalize_burn_period(period_raw);
    matrix.group_by = _normalize_burn_group_by(group_raw);
    matrix.display_factor = _coerce_display_factor(display_factor);
    const ResolvedStyle style(config.style);
    std::vector<BurnSource> sources = _collect_burn_sources(config.tasks, schedule, style, field);
    if (sources.empty()) {
        throw Error("No numeric " + support::in_quotes(field) +
                    " values available for burn output");
    }
    std::vector<NumericFormat> formats;
    formats.reserve(sources.size());
    for (const BurnSource& source : sources)
        formats.push_back(source.spec.format());
    auto merged = _merge_numeric_specs(formats);
    if (!merged) {
        throw Error("Cannot mix incompatible numeric formats in burn field " +
                    support::in_quotes(field));
    }
    matrix.spec = *merged;

    // The range: the description's start and (exclusive) end where given, else the sources'.
    Date start = sources.front().start;
    Date end = sources.front().end;
    for (const BurnSource& source : sources) {
        start = std::min(start, source.start);
        end = std::max(end, source.end);
    }
    if (config.start)
        start = *config.start;
    if (config.end)
        end = *config.end;
    start = period_start(start, matrix.period);
    // A range to the end of the calendar already ends where its last period does.
    if (end <= support::LAST_DATE)
        end = _snap_to_tick_end(end, matrix.period);
    if (end <= start)
        end = _next_period_start(start, matrix.period);

    // Series first, so that the size of the whole matrix is known before it is allocated.
    std::vector<std::size_t> series_of(sources.size());
    std::unordered_map<std::string, std::size_t> index_of_key;
    std::vector<BurnSeriesInfo> infos;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        BurnSeriesInfo info = _burn_series_for_source(sources[i], matrix.group_by, &schedule);
        auto [found, added] = index_of_key.try_emplace(info.key, infos.size());
        if (added)
            infos.push_back(std::move(info));
        series_of[i] = found->second;
    }
    if (matrix.group_by.kind == BurnGroupKind::field) {
        // A colour per value, as color_by gives them.
        std::vector<std::string> palette = color_by_palette(style, infos.size());
        for (std::size_t k = 0; k < infos.size(); ++k)
            infos[k].color = palette[k % palette.size()];
    }
    std::int64_t bucket_count = tick_count(start, support::add_days(end, -1), matrix.period);
    if (bucket_count > MAX_BURN_CELLS / static_cast<std::int64_t>(infos.size())) {
        throw Error("burn matrix too large: " + std::to_string(infos.size()) + " series over " +
                    std::to_string(bucket_count) + " periods exceed " +
                    std::to_string(MAX_BURN_CELLS) + " cells");
    }

    std::vector<long> bucket_starts;
    std::vector<long> bucket_ends;
    matrix.periods.reserve(static_cast<std::size_t>(bucket_count));
    for (Date d = start; d < end;) {
        Date next = _next_period_start(d, matrix.period);
        matrix.periods.push_back(PeriodBucket{d, next, _format_period_label(d, matrix.period)});
        bucket_starts.push_back(support::day_number(d));
        bucket_ends.push_back(support::day_number(next));
        d = next;
    }
    const std::size_t n = matrix.periods.size();

    // With a calendar, amounts go to working days only; a task with no working day in its
    // span (a milestone on a Sunday, work done during a closure) keeps every one of its days.
    const bool by_workdays = config.calendar.has_value();
    const schedule::WorkCalendar calendar = schedule::calendar_of(config);
    auto workdays_in = [&](long from, long to) {
        return calendar.count_workdays(support::from_day_number(from),
                                       support::from_day_number(to));
    };

    // Each source visits only the buckets its span overlaps, found by binary search; a
    // series stores the cells from the first to the last bucket that its sources overlap.
    std::vector<std::size_t> first_bucket(sources.size());
    std::vector<std::size_t> end_bucket(sources.size());
    std::vector<std::size_t> series_first(infos.size(), n);
    std::vector<std::size_t> series_end(infos.size(), 0);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        long first = support::day_number(sources[i].start);
        long last = support::day_number(sources[i].end);
        auto after = std::upper_bound(bucket_starts.begin(), bucket_starts.end(), first);
        std::size_t b = after == bucket_starts.begin()
                            ? 0
                            : static_cast<std::size_t>(after - bucket_starts.begin()) - 1;
        std::size_t e = static_cast<std::size_t>(
            std::lower_bound(bucket_starts.begin(), bucket_starts.end(), last) -
            bucket_starts.begin());
        first_bucket[i] = b;
        end_bucket[i] = std::max(b, e);
        if (b < end_bucket[i]) {
            series_first[series_of[i]] = std::min(series_first[series_of[i]], b);
            series_end[series_of[i]] = std::max(series_end[series_of[i]], end_bucket[i]);
        }
    }

    matrix.series.reserve(infos.size());
    for (std::size_t s = 0; s < infos.size(); ++s) {
        BurnSeriesInfo& info = infos[s];
        std::size_t first = std::min(series_first[s], series_end[s]);
        matrix.series.push_back(BurnSeries{std::move(info.key), std::move(info.number),
                                           std::move(info.name), info.depth, std::move(info.color),
                                           BurnAmounts(n, first, series_end[s] - first)});
    }

    // Amounts are spread and summed in 128 bits, which gives Decimal's results exactly and
    // falls back to it where 128 bits do not hold an operation.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const BurnSource& source = sources[i];
        BurnAmounts& values = matrix.series[series_of[i]].values;
        long first = support::day_number(source.start);
        long last = support::day_number(source.end);
        bool working_only = by_workdays && workdays_in(first, last) > 0;
        long weight = std::max(1L, working_only ? workdays_in(first, last) : last - first);
        std::optional<CompactDecimal> amount = support::to_compact(source.amount);
        CompactDecimal rate =
            amount ? support::divide(
                         *amount, CompactDecimal{static_cast<support::Uint128>(weight), 0, false})
                   : *support::to_compact(source.amount / Decimal(weight));
        ProductCache product(rate);
        for (std::size_t b = first_bucket[i]; b < end_bucket[i]; ++b) {
            long from = std::max(first, bucket_starts[b]);
            long to = std::min(last, bucket_ends[b]);
            long days = working_only ? (to > from ? workdays_in(from, to) : 0) : to - from;
            if (days >= 1)
                values.stored(b) = support::add(values.stored(b), product(days));
        }
    }

    // Adding a positive zero whose exponent is not below the sum's changes neither the sum's
    // value nor its exponent nor its sign, so the untouched cells (most of them, in a long
    // daily matrix) are skipped without changing any total.
    matrix.totals = BurnAmounts(n, 0, n);
    for (const BurnSeries& series : matrix.series) {
        for (std::size_t b = series.values.first_stored(); b < series.values.end_stored(); ++b) {
            CompactDecimal value = series.values.cell(b);
            CompactDecimal& total = matrix.totals.stored(b);
            if (value.is_zero() && !value.negative && value.exponent >= total.exponent)
                continue;
            total = support::add(total, value);
        }
    }
    matrix.style = config.style;
    matrix.title = config.title;
    return matrix;
}

BurnAmountFormatter::BurnAmountFormatter(const BurnMatrix& matrix)
    : display_(_numeric_display_spec(matrix.spec, matrix.display_factor)),
      factor_(matrix.display_factor),
      compact_factor_(support::to_compact(matrix.display_factor)),
      zero_(_format_numeric_table_value(Decimal(), display_)) {}

std::string BurnAmountFormatter::operator()(const Decimal& amount) const {
    // Every zero, whatever its sign or exponent, is written the same way.
    if (amount.is_zero())
        return zero_;
    return _format_numeric_table_value(amount * factor_, display_);
}

std::string BurnAmountFormatter::operator()(const CompactDecimal& amount) const {
    if (amount.is_zero())
        return zero_;
    if (!compact_factor_)
        return (*this)(support::to_decimal(amount));
    // Errors (too many digits for the places) come from Decimal, as for any amount.
    CompactDecimal shown = support::multiply(amount, *compact_factor_);
    CompactDecimal rounded = support::quantize(shown, display_.shown_places());
    return _finish_numeric_text(support::to_fixed(rounded, display_.thousands), display_);
}

}  // namespace quorvane::render
