#include "parser/calendar.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "parser/parser.hpp"
#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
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
    return "calendar.holidays_file: '" + file + "' is not an iCalendar file (no VCALENDAR)";
}
std::string incomplete_ical(const std::string& file) {
    return "calendar.holidays_file: '" + file +
           "' is an incomplete iCalendar file: BEGIN:VCALENDAR has no END:VCALENDAR";
}
std::string unreadable_ical(const std::string& file) {
    return "calendar.holidays_file: '" + file + "' has a VCALENDAR that cannot be read";
}
std::string bad_event(const std::string& file, const std::string& summary, const char* what) {
    return "calendar.holidays_file: '" + file + "': event " + support::in_quotes(summary) + " " +
           what;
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

Holiday read_holiday(const Json& value, const std::string& format, const std::string& path) {
    if (value.is_string()) {
        Date day = read_date_at(value, format, path, "");
        return {day, support::add_days(day, 1), ""};
    }
    if (!value.is_object())
        throw Error(message::bad_holiday(path, value));
    if (const Json* date = member(value, "date")) {
        Date day = read_date_at(*date, format, path, "date");
        return {day, support::add_days(day, 1), read_name(value, path)};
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

// A date of libical's as ours; none when out of our calendar.
std::optional<Date> date_of(const icaltimetype& t) {
    if (t.year < support::MIN_YEAR || t.year > support::MAX_YEAR)
        return std::nullopt;
    Date d{std::chrono::year(t.year), std::chrono::month(static_cast<unsigned>(t.month)),
           std::chrono::day(static_cast<unsigned>(t.day))};
    return d.ok() ? std::optional<Date>(d) : std::nullopt;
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
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(text.c_str()));
    if (!root)
        fail_no_calendar(text, file);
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
        fail_no_calendar(text, file);
    std::vector<Holiday> holidays;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* event =
                 icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             event != nullptr;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const char* summary_text = icalcomponent_get_summary(event);
            std::string summary = summary_text != nullptr ? summary_text : "";
            icaltimetype start = icalcomponent_get_dtstart(event);
            if (icaltime_is_null_time(start))
                throw Error(message::bad_event(file, summary, "has no readable DTSTART"));
            if (!start.is_date)
                continue;  // a timed event is no day off
            std::optional<Date> first = date_of(start);
            if (!first)
                throw Error(message::bad_event(file, summary, "lies outside the years 1 to 9999"));
            icaltimetype end = icalcomponent_get_dtend(event);
            long length = 1;
            if (!icaltime_is_null_time(end)) {
                std::optional<Date> last = date_of(end);
                if (!last)
                    throw Error(message::bad_event(file, summary, "has an unreadable DTEND"));
                length = std::max(1L, support::day_number(*last) - support::day_number(*first));
            }
            icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
            if (rule == nullptr) {
                holidays.push_back({*first, support::add_days(*first, length), summary});
                continue;
            }
            std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(
                icalrecur_iterator_new(icalproperty_get_rrule(rule), start));
            if (!it)
                throw Error(message::bad_event(file, summary, "has an unreadable RRULE"));
            int last_year = std::min(support::MAX_YEAR, start.year + REPEAT_YEARS);
            for (icaltimetype t = icalrecur_iterator_next(it.get());
                 !icaltime_is_null_time(t) && t.year <= last_year;
                 t = icalrecur_iterator_next(it.get())) {
                if (std::optional<Date> day = date_of(t)) {
                    long room = support::day_number(support::LAST_DATE) - support::day_number(*day);
                    holidays.push_back(
                        {*day, support::add_days(*day, std::min(length, room)), summary});
                }
            }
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
            text = support::read_file(path);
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
