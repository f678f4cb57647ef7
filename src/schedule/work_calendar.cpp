/*
 * Answers working-day questions without walking day by day. It counts working weekdays from
 * per-week prefix sums, subtracts the working weekdays that merged holiday ranges take off, and
 * uses binary searches to turn a count back into a day number. The constructor builds every table
 * once: sorted holidays, the week prefix, merged ranges with running totals, and a max-end tree
 * over named holidays. The public methods only read those tables. Stepping methods get a day
 * number from the inverses, then turn it into a date through a clamped delta so that far results
 * fail on the year check. shift and step send a duration by its unit either to this calendar or to
 * the support date arithmetic.
 */
#include "schedule/work_calendar.hpp"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_set>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"

namespace quorvane::schedule {
namespace {

// 1970-01-01, day number 0, is a Thursday: counting from the Monday before it puts every
// week's Monday at a multiple of seven.
constexpr long MONDAY_OFFSET = 3;

// Rounds toward negative infinity so that days before the epoch fall in the right week:
// floor_div(-1, 7) is -1, where plain division gives 0.
long floor_div(long a, long b) {
    long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Lies in [0, b) for a positive b: floor_mod(-1, 7) is 6, the Sunday slot of the week before.
long floor_mod(long a, long b) {
    return a - floor_div(a, b) * b;
}

}  // namespace

WorkCalendar::WorkCalendar(std::array<bool, 7> workdays, std::vector<Holiday> holidays)
    : workdays_(workdays), holidays_(std::move(holidays)) {
    // Stable, so holidays with the same first day keep their given order; holiday_name's "first"
    // holiday follows that order.
    std::stable_sort(holidays_.begin(), holidays_.end(),
                     [](const Holiday& a, const Holiday& b) { return a.first < b.first; });
    week_prefix_[0] = 0;
    for (int i = 0; i < 7; ++i)
        week_prefix_[i + 1] = week_prefix_[i] + (workdays_[i] ? 1 : 0);
    // Empty or inverted holidays are dropped. A range that starts on or before the last kept
    // range's end (touching counts, as ends are exclusive) is folded into it, so off_first_ and
    // off_end_ stay sorted and disjoint.
    for (const Holiday& h : holidays_) {
        long first = support::day_number(h.first);
        long end = support::day_number(h.end);
        if (end <= first)
            continue;
        if (!off_first_.empty() && first <= off_end_.back()) {
            off_end_.back() = std::max(off_end_.back(), end);
        } else {
            off_first_.push_back(first);
            off_end_.push_back(end);
        }
    }
    // Leaves are rounded up to a power of two, at least one, so each node halves evenly. Unnamed
    // holidays keep LONG_MIN and never pass an "ends after d" test.
    named_leaves_ = 1;
    while (named_leaves_ < holidays_.size())
        named_leaves_ *= 2;
    named_end_tree_.assign(2 * named_leaves_, LONG_MIN);
    for (std::size_t k = 0; k < holidays_.size(); ++k) {
        if (!holidays_[k].name.empty())
            named_end_tree_[named_leaves_ + k] = support::day_number(holidays_[k].end);
    }
    for (std::size_t v = named_leaves_; v-- > 1;)
        named_end_tree_[v] = std::max(named_end_tree_[2 * v], named_end_tree_[2 * v + 1]);
    // Earlier ranges end strictly before a later one starts, so the weekday count at a range's
    // first day minus the weekdays taken by all earlier ranges is work_count there; that is why
    // count_at_first_ never decreases.
    long before = 0;
    for (std::size_t i = 0; i < off_first_.size(); ++i) {
        off_before_.push_back(before);
        count_at_first_.push_back(weekday_count(off_first_[i]) - before);
        before += weekday_count(off_end_[i]) - weekday_count(off_first_[i]);
    }
}

bool WorkCalendar::every_day_works() const {
    return off_first_.empty() && week_prefix_[7] == 7;
}

// The count starts at the Monday before day 0. Callers only use differences, so that base cancels.
// Each whole week adds week_prefix_[7], and the part week adds the prefix up to its weekday.
long WorkCalendar::weekday_count(long x) const {
    long offset = x + MONDAY_OFFSET;
    return floor_div(offset, 7) * week_prefix_[7] + week_prefix_[floor_mod(offset, 7)];
}

// Example with all seven days working and t = 1: weeks 0, rest 1, r 1, result -2, because
// weekday_count(-3) is 0 and weekday_count(-2) is 1.
long WorkCalendar::weekday_inverse(long t) const {
    const long per_week = week_prefix_[7];
    if (per_week == 0)
        throw Error("the calendar has no working day");
    long weeks = floor_div(t - 1, per_week);
    long rest = t - weeks * per_week;  // 1..per_week: the rest-th working day of that week
    long r = 1;
    // r is the number of days into the week that hold rest working days, so the rest-th working
    // day is day r - 1, and the least y reaching t is the day after it.
    while (week_prefix_[r] < rest)
        ++r;
    return weeks * 7 + r - MONDAY_OFFSET;
}

// A range holding x takes off only its working weekdays before x, hence the min with its end.
long WorkCalendar::work_count(long x) const {
    // The merged ranges that begin before x: all but the last are wholly before it.
    auto j = static_cast<std::size_t>(std::upper_bound(off_first_.begin(), off_first_.end(), x) -
                                      off_first_.begin());
    long off = 0;
    if (j > 0) {
        std::size_t k = j - 1;
        off =
            off_before_[k] + weekday_count(std::min(x, off_end_[k])) - weekday_count(off_first_[k]);
    }
    return weekday_count(x) - off;
}

long WorkCalendar::work_inverse(long t) const {
    // Ranges at whose first day fewer than t days are worked lie wholly before the answer;
    // the others lie at or after it. Between the two kinds only weekdays count.
    auto i = static_cast<std::size_t>(std::partition_point(count_at_first_.begin(),
                                                           count_at_first_.end(),
                                                           [&](long c) { return c < t; }) -
                                      count_at_first_.begin());
    // The answer lies at or before range i's first day, so only ranges 0 to i - 1 matter. Shifting
    // t by the weekdays they take off lets the plain weekday inverse find it.
    long before = i == 0 ? 0
                         : off_before_[i - 1] + weekday_count(off_end_[i - 1]) -
                               weekday_count(off_first_[i - 1]);
    return weekday_inverse(t + before);
}

namespace {

// Held within about 11 000 years, so that a far result leaves the calendar by its year
// instead of overflowing the calendar types.
long held_delta(const Date& from, long x) {
    // The years 1 to 9999 span about 3.65 million days, so any delta clamped to this bound already
    // lands outside them and fails on the year check.
    constexpr long REACH = 4'000'000;
    return std::clamp(x - support::day_number(from), -REACH, REACH);
}

}  // namespace

Date WorkCalendar::to_date(const Date& from, long x) const {
    return support::add_days(from, held_delta(from, x));
}

std::optional<Date> WorkCalendar::step_to(const Date& from, long x) const {
    return support::step_days(from, held_delta(from, x));
}

// For n > 0, the least day whose count reaches count + n is the day after the n-th working day on
// or after d. For n < 0, one less than the least day reaching count + n + 1 is the |n|-th working
// day back. Monday to Friday, from a Saturday: n = 1 gives Tuesday, n = -1 gives Friday.
std::optional<Date> WorkCalendar::step_workdays(const Date& d, long n) const {
    if (n == 0)
        return d;
    long count = work_count(support::day_number(d));
    if (n > 0)
        return step_to(d, work_inverse(count + n));
    return step_to(d, work_inverse(count + n + 1) - 1);
}

bool WorkCalendar::is_workday(const Date& d) const {
    long x = support::day_number(d);
    // A day works exactly when the count grows by one across it; weekends and holidays leave the
    // count flat.
    return work_count(x + 1) - work_count(x) == 1;
}

Date WorkCalendar::add_workdays(const Date& d, long n) const {
    if (n < 0)
        return subtract_workdays(d, -n);
    if (n == 0)
        return d;
    return to_date(d, work_inverse(work_count(support::day_number(d)) + n));
}

Date WorkCalendar::subtract_workdays(const Date& d, long n) const {
    if (n < 0)
        return add_workdays(d, -n);
    if (n == 0)
        return d;
    // Same as the negative branch of step_workdays, but it throws on leaving the calendar's years.
    return to_date(d, work_inverse(work_count(support::day_number(d)) - n + 1) - 1);
}

// Both counts share one base, so their difference is the working days in [from, to), negative when
// to comes first.
long WorkCalendar::count_workdays(const Date& from, const Date& to) const {
    return work_count(support::day_number(to)) - work_count(support::day_number(from));
}

Date WorkCalendar::next_workday(const Date& d) const {
    if (is_workday(d))
        return d;
    // The least day reaching count(d) + 1 is the day after the first working day on or after d;
    // one day back is that working day.
    return to_date(d, work_inverse(work_count(support::day_number(d)) + 1) - 1);
}

Date WorkCalendar::previous_workday(const Date& d) const {
    if (is_workday(d))
        return d;
    // d adds nothing to the count, so the least day reaching count(d) is the day after the last
    // working day before d; one day back is that day.
    return to_date(d, work_inverse(work_count(support::day_number(d))) - 1);
}

const std::string* WorkCalendar::holiday_name(const Date& d) const {
    // Holidays [0, last) begin on or before d; of those, the leftmost named one ending after d.
    const long day = support::day_number(d);
    auto after = std::upper_bound(holidays_.begin(), holidays_.end(), d,
                                  [](const Date& x, const Holiday& h) { return x < h.first; });
    const std::size_t last = static_cast<std::size_t>(after - holidays_.begin());
    // Descend from the root, in node v covering leaves [lo, lo + width).
    auto find = [&](auto& self, std::size_t v, std::size_t lo, std::size_t width) -> long {
        // Prunes subtrees whose leaves all start after d, or whose named holidays all end on or
        // before d. Going left first makes the first hit the lowest index, which is the earliest
        // first day.
        if (lo >= last || named_end_tree_[v] <= day)
            return -1;
        if (width == 1)
            return static_cast<long>(lo);
        long left = self(self, 2 * v, lo, width / 2);
        return left >= 0 ? left : self(self, 2 * v + 1, lo + width / 2, width / 2);
    };
    // A default calendar has no leaves and an empty tree, so this test must come before the
    // descent indexes it.
    if (holidays_.empty())
        return nullptr;
    long k = find(find, 1, 0, named_leaves_);
    return k < 0 ? nullptr : &holidays_[static_cast<std::size_t>(k)].name;
}

std::vector<Holiday> WorkCalendar::days_off(const Date& from, const Date& to) const {
    std::vector<Holiday> runs;
    long first = support::day_number(from);
    long end = support::day_number(to);
    // Holidays that may meet the range: those beginning before its end, from the first that
    // could still reach into it (holidays may overlap, so look back by the longest one).
    std::size_t h = 0;
    while (h < holidays_.size() && support::day_number(holidays_[h].end) <= first &&
           holidays_[h].first < from)
        ++h;
    for (long x = first; x < end; ++x) {
        // A working day ends no run. The run then extends while the next day adds nothing to the
        // count, so run_end is either the range's end or a working day.
        if (work_count(x + 1) - work_count(x) == 1)
            continue;
        long run_end = x + 1;
        while (run_end < end && work_count(run_end + 1) == work_count(run_end))
            ++run_end;
        // Holidays over before this run meet no later one either: the scan starts past them.
        while (h < holidays_.size() && support::day_number(holidays_[h].end) <= x)
            ++h;
        Holiday run{support::from_day_number(x), support::from_day_number(run_end), ""};
        std::unordered_set<std::string_view> names;
        for (std::size_t k = h; k < holidays_.size(); ++k) {
            const Holiday& holiday = holidays_[k];
            // Holidays are sorted by first day, so the first one starting at or after the run's
            // end closes the scan.
            if (support::day_number(holiday.first) >= run_end)
                break;
            if (support::day_number(holiday.end) <= x || holiday.name.empty())
                continue;
            // Each name counts once. Only the first MAX_RUN_NAMES are joined with ", "; with 12
            // different names, ten are joined and then " and 2 more" follows.
            if (names.insert(holiday.name).second && names.size() <= MAX_RUN_NAMES)
                run.name += (names.size() == 1 ? "" : ", ") + holiday.name;
        }
        if (names.size() > MAX_RUN_NAMES)
            run.name += " and " + std::to_string(names.size() - MAX_RUN_NAMES) + " more";
        runs.push_back(std::move(run));
        // run_end is a working day or the range's end, so the loop's ++x skipping it misses no day
        // off.
        x = run_end;
    }
    return runs;
}

// Months and years clamp the day inside the support functions. The final return is reached only
// for a value outside the four units.
Date shift(const Date& start, const Duration& duration, const WorkCalendar& calendar) {
    switch (duration.unit) {
        case DurationUnit::days:
            return support::add_days(start, duration.count);
        case DurationUnit::months:
            return support::add_months(start, duration.count);
        case DurationUnit::years:
            return support::add_years(start, duration.count);
        case DurationUnit::workdays:
            return calendar.add_workdays(start, duration.count);
    }
    return start;
}

std::optional<Date> step(const Date& start, const Duration& duration,
                         const WorkCalendar& calendar) {
    switch (duration.unit) {
        case DurationUnit::days:
            return support::step_days(start, duration.count);
        case DurationUnit::months:
            return support::step_months(start, duration.count);
        case DurationUnit::years:
            return support::step_years(start, duration.count);
        case DurationUnit::workdays:
            return calendar.step_workdays(start, duration.count);
    }
    return start;
}

// A plan without a calendar gets the default, where every day works and holidays are empty.
WorkCalendar calendar_of(const ChartConfig& config) {
    if (!config.calendar)
        return WorkCalendar{};
    return WorkCalendar(config.calendar->workdays, config.calendar->holidays);
}

}  // namespace quorvane::schedule
