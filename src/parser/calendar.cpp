#include "parser/calendar.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "parser/parser.hpp"
#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/message_text.hpp"
#include "support/unicode.hpp"

namespace quorvane::reading {
namespace {

using support::member;

constexpr std::array<std::string_view, 7> DAY_NAMES = {"mon", "tue", "wed", "thu",
                                                       "fri", "sat", "sun"};
// An open-ended repeating holiday is counted this many years past its first date.
constexpr int REPEAT_YEARS = 100;

// Every failure of this module, worded in one place.
namespace message {

std::string not_a(const std::string& path, const std::string& what, const Json& value) {
    return path + " must be " + what + ", not " + support::kind_name(value);
}
std::string unknown_day(const std::string& path, const Json& value) {
    return path + ": unknown day " + support::quoted_form(value) +
           " (use mon, tue, wed, thu, fri, sat or sun)";
}
std::string no_working_day() {
    return "calendar.workdays: no working day: nothing could be scheduled";
}
std::string bad_date(const std::string& path, const std::exception& e) {
    return path + ": " + e.what();
}
std::string bad_holiday(const std::string& path, const Json& value) {
    return path + ": a holiday is a date text or an object with date, or with start and end, not " +
           support::kind_name(value);
}
std::string missing(const std::string& path, const char* key) {
    return path + ": a holiday range needs both start and end (" + key + " is missing)";
}
std::string empty_range(const std::string& path, const Date& first, const Date& end) {
    return path + ": end " + support::iso_date(end) + " is not after start " +
           support::iso_date(first);
}
std::string file_unreadable(const std::exception& e) {
    return std::string("calendar.holidays_file: ") + e.what();
}
std::string not_ical(const std::string& file) {
    return "calendar.holidays_file: " + support::in_quotes(file) +
           " is not an iCalendar file (no VCALENDAR)";
}
std::string incomplete_ical(const std::string& file) {
    return "calendar.holidays_file: " + support::in_quotes(file) +
           " is an incomplete iCalendar file: BEGIN:VCALENDAR has no END:VCALENDAR";
}
std::string unreadable_ical(const std::string& file) {
    return "calendar.holidays_file: " + support::in_quotes(file) +
           " has a VCALENDAR that cannot be read";
}
std::string bad_event(const std::string& file, const std::string& summary,
                      const std::string& what) {
    return "calendar.holidays_file: " + support::in_quotes(file) + ": event " +
           support::in_quotes(summary) + " " + what;
}
// "a DTSTART outside the years 1 to 9999 ('00000101')"
std::string bad_event_date(const char* property, const char* fault, const char* value) {
    return std::string("has ") + property + " " + fault + " (" +
           support::in_quotes(value != nullptr ? value : "") + ")";
}
std::string too_many_occurrences(long most) {
    return "has an RRULE that repeats more than " + std::to_string(most) +
           " times: it is too dense to read";
}

}  // namespace message

std::string indexed(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// A holiday's date; a failure names the path and is placed at the holiday and its key.
Date read_date_at(const Json& value, const std::string& format, const std::string& holiday,
                  const char* key) {
    try {
        return _parse_date(value, format);
    } catch (const Error& e) {
        std::string path = *key != '\0' ? holiday + "." + key : holiday;
        throw Error(message::bad_date(path, e)).at(holiday, "", key);
    }
}

std::array<bool, 7> read_workdays(const Json& value) {
    if (!value.is_array())
        throw Error(message::not_a("calendar.workdays", "an array of day names", value));
    std::array<bool, 7> days{};
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& name = value[i];
        std::string path = indexed("calendar.workdays", i);
        if (!name.is_string())
            throw Error(message::unknown_day(path, name));
        std::string lower = support::to_lower(name.get<std::string>());
        auto found = std::find(DAY_NAMES.begin(), DAY_NAMES.end(), lower);
        if (found == DAY_NAMES.end())
            throw Error(message::unknown_day(path, name));
        days[static_cast<std::size_t>(found - DAY_NAMES.begin())] = true;
    }
    if (std::find(days.begin(), days.end(), true) == days.end())
        throw Error(message::no_working_day());
    return days;
}

std::string read_name(const Json& object, const std::string& path) {
    const Json* name = member(object, "name");
    if (name == nullptr || name->is_null())
        return "";
    if (!name->is_string())
        throw Error(message::not_a(path + ".name", "a text", *name));
    return name->get<std::string>();
}

// The exclusive end of a one-day holiday: support::END_OF_CALENDAR after the last date.
Date day_after(const Date& d) {
    return d == support::LAST_DATE ? support::END_OF_CALENDAR : support::add_days(d, 1);
}

Holiday read_holiday(const Json& value, const std::string& format, const std::string& path) {
    if (value.is_string()) {
        Date day = read_date_at(value, format, path, "");
        return {day, day_after(day), ""};
    }
    if (!value.is_object())
        throw Error(message::bad_holiday(path, value));
    if (const Json* date = member(value, "date")) {
        Date day = read_date_at(*date, format, path, "date");
        return {day, day_after(day), read_name(value, path)};
    }
    const Json* start = member(value, "start");
    const Json* end = member(value, "end");
    if (start == nullptr && end == nullptr)
        throw Error(message::bad_holiday(path, value));
    if (start == nullptr || end == nullptr)
        throw Error(message::missing(path, start == nullptr ? "start" : "end"));
    Date first = read_date_at(*start, format, path, "start");
    Date last = read_date_at(*end, format, path, "end");
    if (!(first < last))
        throw Error(message::empty_range(path, first, last));
    return {first, last, read_name(value, path)};
}

std::string resolve(const std::string& file, const std::string& base_folder) {
    if (base_folder.empty() || file.starts_with('/'))
        return file;
    return base_folder.ends_with('/') ? base_folder + file : base_folder + "/" + file;
}

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
struct IteratorDeleter {
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

constexpr long DAY_SECONDS = 86400;
// 400 Gregorian years are 146 097 days, whole weeks: every date falls on the same weekday and
// every rule repeats the same way 400 years later.
constexpr int CYCLE_YEARS = 400;
constexpr long CYCLE_DAYS = 146097;
// libical's iterator stops at the year 2582: a rule is expanded with its dates moved by whole
// cycles to start in [CYCLE_BASE, CYCLE_BASE + 400), so that its 100 years stay below that.
constexpr int CYCLE_BASE = 2000;
// The most occurrences libical is asked for in one rule (about a second). A rule of days gives
// at most one a day, some 37 000 in its 100 years; only times of day kept for BYSETPOS come
// near this.
constexpr long MAX_LIBICAL_OCCURRENCES = 400000;

long day_of_date(int year, unsigned month, unsigned day) {
    return support::day_number(
        Date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)});
}

Date date_of_day(long day) {
    return support::from_day_number(day);
}

// A date of libical's as a day number; none when it is no date of our calendar.
std::optional<long> day_of(const icaltimetype& t) {
    if (t.year < support::MIN_YEAR || t.year > support::MAX_YEAR || t.month < 1 || t.month > 12 ||
        t.day < 1 || t.day > 31)
        return std::nullopt;
    Date d{std::chrono::year(t.year), std::chrono::month(static_cast<unsigned>(t.month)),
           std::chrono::day(static_cast<unsigned>(t.day))};
    return d.ok() ? std::optional<long>(support::day_number(d)) : std::nullopt;
}

// The values of one of a rule's BY lists, up to its end marker.
template <std::size_t N>
std::vector<int> by_values(const short (&list)[N]) {
    std::vector<int> out;
    for (std::size_t i = 0; i < N && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.push_back(list[i]);
    return out;
}

// The values of a BY list of times within [0, size), sorted and without repeats; all of them
// when the list is empty and `all` is set.
std::vector<int> time_values(const std::vector<int>& given, int size, bool all) {
    std::vector<int> out;
    if (given.empty()) {
        if (all) {
            for (int v = 0; v < size; ++v)
                out.push_back(v);
        } else {
            out.push_back(0);  // DTSTART is a date: its time of day is 00:00:00
        }
        return out;
    }
    for (int v : given) {
        if (v >= 0 && v < size)
            out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The day-level parts of a rule that repeats by the second, minute or hour, where each limits:
// BYMONTH, BYMONTHDAY, BYYEARDAY and BYDAY (weekdays; these frequencies take no ordinals).
class DayFilter {
  public:
    explicit DayFilter(const icalrecurrencetype& rule) {
        for (int v : by_values(rule.by_month)) {
            int month = icalrecurrencetype_month_month(static_cast<short>(v));
            // A Gregorian year has no leap months: "5L" matches nothing.
            if (!icalrecurrencetype_month_is_leap(static_cast<short>(v)) && month >= 1 &&
                month <= 12)
                months_[static_cast<std::size_t>(month)] = true;
            any_month_ = false;
        }
        for (int v : by_values(rule.by_month_day)) {
            if (v >= 1 && v <= 31)
                month_days_[static_cast<std::size_t>(v)] = true;
            else if (v <= -1 && v >= -31)
                month_days_back_[static_cast<std::size_t>(-v)] = true;
            any_month_day_ = false;
        }
        for (int v : by_values(rule.by_year_day)) {
            if (v >= 1 && v <= 366)
                year_days_[static_cast<std::size_t>(v)] = true;
            else if (v <= -1 && v >= -366)
                year_days_back_[static_cast<std::size_t>(-v)] = true;
            any_year_day_ = false;
        }
        for (int v : by_values(rule.by_day)) {
            int weekday = icalrecurrencetype_day_day_of_week(static_cast<short>(v));
            if (weekday >= ICAL_SUNDAY_WEEKDAY && weekday <= ICAL_SATURDAY_WEEKDAY)
                weekdays_[static_cast<std::size_t>((weekday + 5) % 7)] = true;  // Monday first
            any_weekday_ = false;
        }
        any_day_ = any_month_ && any_month_day_ && any_year_day_ && any_weekday_;
    }

    bool accepts(long day) const {
        if (any_day_)
            return true;
        Date d = date_of_day(day);
        unsigned month = static_cast<unsigned>(d.month());
        if (!any_month_ && !months_[month])
            return false;
        if (!any_month_day_) {
            auto last =
                std::chrono::year_month_day_last(d.year(), std::chrono::month_day_last(d.month()));
            unsigned monthday = static_cast<unsigned>(d.day());
            unsigned back = static_cast<unsigned>(last.day()) - monthday + 1;
            if (!month_days_[monthday] && !month_days_back_[back])
                return false;
        }
        if (!any_year_day_) {
            long jan1 = day_of_date(static_cast<int>(d.year()), 1, 1);
            long yearday = day - jan1 + 1;
            long back = (d.year().is_leap() ? 366 : 365) - yearday + 1;
            if (!year_days_[static_cast<std::size_t>(yearday)] &&
                !year_days_back_[static_cast<std::size_t>(back)])
                return false;
        }
        if (!any_weekday_ && !weekdays_[static_cast<std::size_t>(support::weekday_monday0(d))])
            return false;
        return true;
    }

  private:
    std::bitset<13> months_{};
    std::bitset<32> month_days_{}, month_days_back_{};
    std::bitset<367> year_days_{}, year_days_back_{};
    std::bitset<7> weekdays_{};
    bool any_month_ = true, any_month_day_ = true, any_year_day_ = true, any_weekday_ = true;
    bool any_day_ = true;
};

// Where a rule ends: its last day, and on that day the last time of day an occurrence may
// start (the whole day for a DATE UNTIL or none).
struct RuleEnd {
    long last_day = 0;
    long last_time = DAY_SECONDS;
};

// Everything that fails in an event, named by its file and summary.
struct EventContext {
    const std::string& file;
    const std::string& summary;

    [[noreturn]] void fail(const std::string& what) const {
        throw Error(message::bad_event(file, summary, what));
    }

    // A date of the event as a day number; `property` ("a DTSTART") names it in failures.
    long day(const icaltimetype& t, const char* property) const {
        if (std::optional<long> d = day_of(t))
            return *d;
        const char* fault = t.year < support::MIN_YEAR || t.year > support::MAX_YEAR
                                ? "outside the years 1 to 9999"
                                : "that is no date";
        fail(message::bad_event_date(property, fault, icaltime_as_ical_string(t)));
    }
};

// The end of a rule's days: the last day of the window, or its UNTIL when that is earlier.
// An UNTIL before the first day leaves the rule nothing: last_day then precedes it.
RuleEnd rule_end(const icalrecurrencetype& rule, long first_day, long window_last,
                 const EventContext& event) {
    RuleEnd end{window_last, DAY_SECONDS};
    if (icaltime_is_null_time(rule.until))
        return end;
    if (rule.until.year < support::MIN_YEAR)
        return {first_day - 1, DAY_SECONDS};
    long until = event.day(rule.until, "an RRULE UNTIL");
    if (until <= window_last) {
        end.last_day = until;
        if (!rule.until.is_date)
            end.last_time = rule.until.hour * 3600L + rule.until.minute * 60L + rule.until.second;
    }
    return end;
}

// The days on which a rule that repeats by the second, minute or hour has an occurrence, from
// first_day (DTSTART, a date: 00:00:00) to `end`, found day by day from the rule's parts,
// never occurrence by occurrence. Interval starts lie at whole steps from DTSTART; BYHOUR
// (BYMINUTE from MINUTELY, BYSECOND from SECONDLY) limits them, BYMINUTE and BYSECOND of the
// coarser frequencies expand each into occurrences of the same day, and BYSETPOS picks among
// those.
void add_fine_rule_days(const icalrecurrencetype& rule, long first_day, const RuleEnd& end,
                        std::vector<long>& days) {
    const icalrecurrencetype_frequency freq = rule.freq;
    const long unit = freq == ICAL_SECONDLY_RECURRENCE   ? 1
                      : freq == ICAL_MINUTELY_RECURRENCE ? 60
                                                         : 3600;
    const long step = std::max<long>(1, rule.interval) * unit;
    if (rule.count < 0 || end.last_day < first_day)
        return;

    // The times of day at which an interval may start.
    std::vector<int> hours = time_values(by_values(rule.by_hour), 24, true);
    std::vector<int> minutes = time_values(by_values(rule.by_minute), 60, true);
    std::vector<int> seconds = time_values(by_values(rule.by_second), 61, true);
    std::vector<char> allowed(DAY_SECONDS, 0);
    for (int h : hours) {
        if (freq == ICAL_HOURLY_RECURRENCE) {
            allowed[static_cast<std::size_t>(h * 3600)] = 1;
            continue;
        }
        for (int m : minutes) {
            if (freq == ICAL_MINUTELY_RECURRENCE) {
                allowed[static_cast<std::size_t>(h * 3600 + m * 60)] = 1;
                continue;
            }
            for (int sec : seconds) {
                if (sec < 60)  // a leap second is no time of a day here
                    allowed[static_cast<std::size_t>(h * 3600 + m * 60 + sec)] = 1;
            }
        }
    }

    // The occurrences of one interval, as seconds after its start.
    std::vector<long> offsets;
    if (freq == ICAL_SECONDLY_RECURRENCE) {
        offsets.push_back(0);
    } else {
        std::vector<int> expanded_minutes = freq == ICAL_HOURLY_RECURRENCE
                                                ? time_values(by_values(rule.by_minute), 60, false)
                                                : std::vector<int>{0};
        for (int m : expanded_minutes) {
            for (int sec : time_values(by_values(rule.by_second), 61, false))
                offsets.push_back(m * 60L + sec);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    }
    const long size = static_cast<long>(offsets.size());
    std::vector<char> picked(offsets.size(), 1);
    std::vector<int> positions = by_values(rule.by_set_pos);
    if (!positions.empty()) {
        std::fill(picked.begin(), picked.end(), 0);
        for (int p : positions) {
            if (p >= 1 && p <= size)
                picked[static_cast<std::size_t>(p - 1)] = 1;
            else if (p <= -1 && p >= -size)
                picked[static_cast<std::size_t>(size + p)] = 1;
        }
    }
    const long per_interval = std::count(picked.begin(), picked.end(), 1);
    if (per_interval == 0)
        return;
    const long first_offset = offsets[static_cast<std::size_t>(
        std::find(picked.begin(), picked.end(), 1) - picked.begin())];

    const DayFilter filter(rule);
    long long seen = 0;
    // Takes a day with `starts` interval starts, the first at `first_start`; false once the
    // rule has ended.
    auto take = [&](long day, long starts, long first_start) {
        if (day == end.last_day && first_start + first_offset > end.last_time)
            return false;
        days.push_back(day);
        seen += static_cast<long long>(starts) * per_interval;
        return rule.count == 0 || seen < rule.count;
    };

    if (step >= DAY_SECONDS) {
        // At most one interval start a day: walk them.
        for (long long at = 0;; at += step) {
            long day = first_day + static_cast<long>(at / DAY_SECONDS);
            if (day > end.last_day)
                return;
            long time = static_cast<long>(at % DAY_SECONDS);
            if (allowed[static_cast<std::size_t>(time)] && filter.accepts(day) &&
                !take(day, 1, time))
                return;
        }
    }
    // Interval starts on day n after DTSTART are its times t with n * 86400 + t a multiple of
    // the step: t is congruent to -n * 86400 modulo the step. Counting the allowed times by
    // that remainder once makes each day one look-up.
    std::vector<long> count(static_cast<std::size_t>(step), 0);
    std::vector<long> least(static_cast<std::size_t>(step), DAY_SECONDS);
    for (long t = 0; t < DAY_SECONDS; ++t) {
        if (allowed[static_cast<std::size_t>(t)]) {
            auto r = static_cast<std::size_t>(t % step);
            ++count[r];
            least[r] = std::min(least[r], t);
        }
    }
    const long day_shift = DAY_SECONDS % step;
    long passed = 0;  // n * 86400 modulo the step
    for (long day = first_day; day <= end.last_day; ++day) {
        auto r = static_cast<std::size_t>((step - passed) % step);
        passed = (passed + day_shift) % step;
        if (count[r] > 0 && filter.accepts(day) && !take(day, count[r], least[r]))
            return;
    }
}

// The least time of day among a rule's BYHOUR, BYMINUTE and BYSECOND.
long earliest_time(const icalrecurrencetype& rule) {
    auto least = [](const std::vector<int>& values, int size) {
        std::vector<int> valid = time_values(values, size, false);
        return valid.empty() ? 0L : static_cast<long>(valid.front());
    };
    return least(by_values(rule.by_hour), 24) * 3600 + least(by_values(rule.by_minute), 60) * 60 +
           least(by_values(rule.by_second), 61);
}

// Occurrences of an interval that BYHOUR, BYMINUTE and BYSECOND make, at least one.
long long time_expansion(const icalrecurrencetype& rule) {
    auto size = [](const std::vector<int>& values, int most) {
        return values.empty() ? 1LL
                              : static_cast<long long>(time_values(values, most, false).size());
    };
    return std::max(1LL, size(by_values(rule.by_hour), 24) * size(by_values(rule.by_minute), 60) *
                             size(by_values(rule.by_second), 61));
}

// The days on which a rule that repeats by the day, week, month or year has an occurrence,
// from libical's iterator. Its times of day only repeat occurrences within a day: without
// BYSETPOS they are dropped and COUNT divided by their number, so that the iterator gives at
// most one occurrence a day.
void add_libical_rule_days(icalrecurrencetype rule, const icaltimetype& start, long first_day,
                           long window_last, const EventContext& event, std::vector<long>& days) {
    RuleEnd end = rule_end(rule, first_day, window_last, event);
    if (end.last_day < first_day || rule.count < 0)
        return;
    if (by_values(rule.by_set_pos).empty()) {
        long long expansion = time_expansion(rule);
        if (rule.count > 0)
            rule.count = static_cast<int>((rule.count + expansion - 1) / expansion);
        // The until day holds an occurrence only when the day's first one is not after it.
        if (end.last_time < earliest_time(rule))
            --end.last_day;
        end.last_time = DAY_SECONDS;
        // Every entry: libical reads past the first end marker.
        std::fill(std::begin(rule.by_hour), std::end(rule.by_hour), ICAL_RECURRENCE_ARRAY_MAX);
        std::fill(std::begin(rule.by_minute), std::end(rule.by_minute), ICAL_RECURRENCE_ARRAY_MAX);
        std::fill(std::begin(rule.by_second), std::end(rule.by_second), ICAL_RECURRENCE_ARRAY_MAX);
    }
    if (end.last_day < first_day)
        return;

    // The rule moved by whole 400-year cycles; its days are moved back as they come.
    const int year = start.year;
    const int base = CYCLE_BASE + ((year - CYCLE_BASE) % CYCLE_YEARS + CYCLE_YEARS) % CYCLE_YEARS;
    const long moved = static_cast<long>((year - base) / CYCLE_YEARS) * CYCLE_DAYS;
    icaltimetype moved_start = start;
    moved_start.year = base;
    if (!icaltime_is_null_time(rule.until)) {
        if (end.last_day < window_last) {
            Date until = date_of_day(end.last_day - moved);
            rule.until.year = static_cast<int>(until.year());
            rule.until.month = static_cast<int>(static_cast<unsigned>(until.month()));
            rule.until.day = static_cast<int>(static_cast<unsigned>(until.day()));
            if (by_values(rule.by_set_pos).empty()) {
                rule.until.is_date = 1;
                rule.until.hour = rule.until.minute = rule.until.second = 0;
            }
        } else {
            rule.until = icaltime_null_time();
        }
    }
    std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(
        icalrecur_iterator_new(rule, moved_start));
    if (!it)
        event.fail("has an unreadable RRULE");
    long taken = 0;
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it.get())) {
        std::optional<long> day = day_of(t);
        if (!day || *day + moved > end.last_day)
            break;
        if (++taken > MAX_LIBICAL_OCCURRENCES)
            event.fail(message::too_many_occurrences(MAX_LIBICAL_OCCURRENCES));
        if (*day + moved >= first_day && (days.empty() || days.back() != *day + moved))
            days.push_back(*day + moved);
    }
}

// The exclusive end day of an event that starts on `first_day`: DTEND, else DTSTART plus
// DURATION, else the next day. An end not after the start gives one day.
long event_length(icalcomponent* component, long first_day, const EventContext& event) {
    long length = 1;
    if (icalproperty* p = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        icaltimetype end = icalproperty_get_dtend(p);
        if (icaltime_is_null_time(end))
            event.fail("has an unreadable DTEND");
        length = event.day(end, "a DTEND") - first_day;
    } else if (icalproperty* d =
                   icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        icaldurationtype duration = icalproperty_get_duration(d);
        if (icaldurationtype_is_bad_duration(duration))
            event.fail("has an unreadable DURATION");
        // Whole days: an all-day event's duration has no time of day.
        long long seconds =
            ((static_cast<long long>(duration.weeks) * 7 + duration.days) * 24 + duration.hours) *
                3600LL +
            duration.minutes * 60LL + duration.seconds;
        length =
            duration.is_neg
                ? 0
                : static_cast<long>(std::min<long long>(seconds / DAY_SECONDS, CYCLE_DAYS * 100));
    }
    return std::max(1L, length);
}

// The days off of one all-day event, added to `holidays` as runs of consecutive days.
void add_event(icalcomponent* component, const icaltimetype& start, const EventContext& event,
               std::vector<Holiday>& holidays) {
    const long first_day = event.day(start, "a DTSTART");
    const long length = event_length(component, first_day, event);
    // An open-ended rule counts its occurrences up to the end of the REPEAT_YEARS-th year on.
    const int last_year = std::min(support::MAX_YEAR, start.year + REPEAT_YEARS);
    const long window_last = day_of_date(last_year, 12, 31);

    std::vector<long> starts;
    bool repeats = false;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        repeats = true;
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        switch (rule.freq) {
            case ICAL_SECONDLY_RECURRENCE:
            case ICAL_MINUTELY_RECURRENCE:
            case ICAL_HOURLY_RECURRENCE:
                add_fine_rule_days(rule, first_day, rule_end(rule, first_day, window_last, event),
                                   starts);
                break;
            case ICAL_DAILY_RECURRENCE:
            case ICAL_WEEKLY_RECURRENCE:
            case ICAL_MONTHLY_RECURRENCE:
            case ICAL_YEARLY_RECURRENCE:
                add_libical_rule_days(rule, start, first_day, window_last, event, starts);
                break;
            default:
                event.fail("has an unreadable RRULE");
        }
    }
    if (!repeats)
        starts.push_back(first_day);
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const icaltimetype& at =
            icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        if (icaltime_is_null_time(at))
            event.fail("has an unreadable RDATE");
        starts.push_back(event.day(at, "an RDATE"));
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<long> removed;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        icaltimetype exdate = icalproperty_get_exdate(p);
        if (icaltime_is_null_time(exdate))
            event.fail("has an unreadable EXDATE");
        removed.push_back(event.day(exdate, "an EXDATE"));
    }
    std::sort(removed.begin(), removed.end());
    std::erase_if(
        starts, [&](long day) { return std::binary_search(removed.begin(), removed.end(), day); });

    // Overlapping and adjacent occurrences make one holiday; the last one ends with the
    // calendar at the latest.
    const long calendar_end = support::day_number(support::END_OF_CALENDAR);
    for (std::size_t i = 0; i < starts.size();) {
        long first = starts[i];
        long end = std::min(first + length, calendar_end);
        for (++i; i < starts.size() && starts[i] <= end; ++i)
            end = std::min(std::max(end, starts[i] + length), calendar_end);
        holidays.push_back({date_of_day(first), date_of_day(end), event.summary});
    }
}

}  // namespace

namespace {

// Why a text gave no calendar: none begins, one never ends, or it does not read.
[[noreturn]] void fail_no_calendar(const std::string& text, const std::string& file) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("BEGIN:VCALENDAR") == std::string::npos)
        throw Error(message::not_ical(file));
    if (upper.find("END:VCALENDAR") == std::string::npos)
        throw Error(message::incomplete_ical(file));
    throw Error(message::unreadable_ical(file));
}

}  // namespace

std::vector<Holiday> _read_ical_holidays(const std::string& text, const std::string& file) {
    // libical reads a C string: a NUL byte would end the text there. No iCalendar value holds
    // one, so the bytes are dropped.
    std::string clean = text;
    std::erase(clean, '\0');
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(clean.c_str()));
    if (!root)
        fail_no_calendar(clean, file);
    // A file holds one VCALENDAR, or several inside an XROOT.
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c != nullptr;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty())
        fail_no_calendar(clean, file);
    std::vector<Holiday> holidays;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* component =
                 icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             component != nullptr;
             component = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (icalcomponent_get_status(component) == ICAL_STATUS_CANCELLED)
                continue;
            const char* summary_text = icalcomponent_get_summary(component);
            std::string summary = summary_text != nullptr ? summary_text : "";
            EventContext event{file, summary};
            icaltimetype start = icalcomponent_get_dtstart(component);
            if (icaltime_is_null_time(start))
                event.fail("has no readable DTSTART");
            if (!start.is_date)
                continue;  // a timed event is no day off
            add_event(component, start, event, holidays);
        }
    }
    return holidays;
}

WorkingCalendar _parse_calendar(const Json& data, const std::string& date_format,
                                const std::string& base_folder, ReadProblems* problems) {
    if (!data.is_object())
        throw Error(message::not_a("calendar", "an object", data));
    WorkingCalendar calendar;
    if (const Json* v = member(data, "workdays"))
        calendar.workdays = read_workdays(*v);
    if (const Json* v = member(data, "holidays")) {
        if (!v->is_array())
            throw Error(message::not_a("calendar.holidays", "an array", *v));
        for (std::size_t i = 0; i < v->size(); ++i) {
            const Json& entry = (*v)[i];
            try {
                calendar.holidays.push_back(
                    read_holiday(entry, date_format, indexed("calendar.holidays", i)));
            } catch (const Error& e) {
                if (problems == nullptr)
                    throw;
                std::vector<std::size_t> order{key_index(problems->top(), "calendar"),
                                               key_index(data, "holidays"), i};
                if (entry.is_object() && !e.key().empty())
                    order.push_back(key_index(entry, e.key()));
                problems->add(std::move(order), e);
            }
        }
    }
    if (const Json* v = member(data, "holidays_file"); v != nullptr && !v->is_null()) {
        if (!v->is_string())
            throw Error(message::not_a("calendar.holidays_file", "a file name", *v));
        std::string path = resolve(v->get<std::string>(), base_folder);
        std::string text;
        try {
            text = support::read_regular_file(path);
        } catch (const std::exception& e) {
            throw Error(message::file_unreadable(e));
        }
        for (Holiday& h : _read_ical_holidays(text, path))
            calendar.holidays.push_back(std::move(h));
    }
    if (const Json* v = member(data, "shade"))
        calendar.shade = support::truthy(*v);
    return calendar;
}

}  // namespace quorvane::reading
