/*
 * Date arithmetic on std::chrono dates held to the years MIN_YEAR to MAX_YEAR. Day numbers count
 * days from 1970-01-01. Each add_ function throws one out-of-range message through check_year, and
 * each step_ twin returns nothing in the same cases. The year of a far day number comes from
 * integer civil-date arithmetic rather than chrono, so even huge sums get a year to check.
 */
#include "support/calendar.hpp"

#include <climits>
#include <cstdio>
#include <ctime>

#include "quorvane/error.hpp"

namespace quorvane::support {

using namespace std::chrono;

namespace {

void check_year(long year) {
    if (year < MIN_YEAR || year > MAX_YEAR) {
        throw Error("date value out of range (year " + std::to_string(year) + " is outside " +
                    std::to_string(MIN_YEAR) + " to " + std::to_string(MAX_YEAR) + ")");
    }
}

}  // namespace

// Days since 1970-01-01, negative before it.
long day_number(const Date& d) {
    return sys_days(d).time_since_epoch().count();
}

Date from_day_number(long days) {
    return Date(sys_days(std::chrono::days(days)));
}

namespace {

// The civil year of a day number, for any day number (chrono's own years stop at 32767).
long year_of_day_number(long n) {
    // Moves day 0 to 1 March of year 0, splits time into 400-year eras of 146097 days, and counts
    // the day of year from March. January and February (mp 10 and 11) belong to the next civil
    // year. For n = 0: era 4, doe 135080, yoe 369, doy 306, mp 10, giving 369 + 1600 + 1 = 1970.
    const long z = n + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    return yoe + era * 400 + (mp >= 10 ? 1 : 0);
}

}  // namespace

Date add_days(const Date& d, long days) {
    long n = 0;
    // The bound keeps n + 719468 in year_of_day_number from overflowing. On overflow, passing an
    // extreme year makes check_year throw the usual message.
    if (__builtin_add_overflow(day_number(d), days, &n) || n > LONG_MAX - 719468)
        check_year(days > 0 ? LONG_MAX : LONG_MIN);
    check_year(year_of_day_number(n));
    return from_day_number(n);
}

Date add_months(const Date& d, long months) {
    // Far enough out, the year alone says it (and the month index below cannot overflow).
    check_year(static_cast<long>(static_cast<int>(d.year())) + months / 12);
    long index = static_cast<long>(static_cast<int>(d.year())) * 12 +
                 static_cast<long>(static_cast<unsigned>(d.month())) - 1 + months;
    // Floor division for a negative index: index -1 gives year -1 and month0 11, December.
    long year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    long month0 = index - year * 12;
    check_year(year);
    year_month ym{std::chrono::year(static_cast<int>(year)),
                  std::chrono::month(static_cast<unsigned>(month0 + 1))};
    auto last = year_month_day_last(ym.year(), month_day_last(ym.month())).day();
    // The day is clamped to the month's last, so 31 January plus one month gives 28 or 29
    // February.
    auto day = d.day() > last ? last : d.day();
    return Date(ym.year(), ym.month(), day);
}

Date add_years(const Date& d, long years) {
    long year = 0;
    if (__builtin_add_overflow(static_cast<long>(static_cast<int>(d.year())), years, &year))
        year = years > 0 ? LONG_MAX : LONG_MIN;
    check_year(year);
    Date out(std::chrono::year(static_cast<int>(year)), d.month(), d.day());
    // With a valid month and day, only 29 February in a non-leap year fails: 2024-02-29 plus one
    // year gives 2025-02-28.
    if (!out.ok()) {
        out = Date(out.year(), out.month(), std::chrono::day(28));
    }
    return out;
}

namespace {

bool in_calendar(long year) {
    return year >= MIN_YEAR && year <= MAX_YEAR;
}

}  // namespace

std::optional<Date> step_days(const Date& d, long days) {
    long n = 0;
    if (__builtin_add_overflow(day_number(d), days, &n) || n > LONG_MAX - 719468 ||
        !in_calendar(year_of_day_number(n)))
        return std::nullopt;
    return from_day_number(n);
}

std::optional<Date> step_months(const Date& d, long months) {
    // Repeats add_months' checks so that add_months, called below, cannot throw.
    if (!in_calendar(static_cast<long>(static_cast<int>(d.year())) + months / 12))
        return std::nullopt;
    long index = static_cast<long>(static_cast<int>(d.year())) * 12 +
                 static_cast<long>(static_cast<unsigned>(d.month())) - 1 + months;
    long year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    if (!in_calendar(year))
        return std::nullopt;
    return add_months(d, months);
}

std::optional<Date> step_years(const Date& d, long years) {
    // Bounding |years| first keeps the year sum small before it is checked.
    if (years > MAX_YEAR || years < -MAX_YEAR || !in_calendar(static_cast<int>(d.year()) + years))
        return std::nullopt;
    return add_years(d, years);
}

int weekday_monday0(const Date& d) {
    // iso_encoding runs from Monday 1 to Sunday 7; minus one matches the calendar's workdays
    // index, where Monday is 0.
    return static_cast<int>(weekday(sys_days(d)).iso_encoding()) - 1;
}

Date today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Uses local time, so the date follows the machine's time zone; localtime_r is POSIX.
    localtime_r(&now, &local);
    return Date(std::chrono::year(local.tm_year + 1900),
                std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

std::string iso_date(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buf;
}

Date make_date(int year, unsigned month, unsigned day) {
    if (year < MIN_YEAR || year > MAX_YEAR) {
        throw Error("year " + std::to_string(year) + " is out of range");
    }
    // The month is checked before ok(), so a bad month gets its own message; ok() then catches a
    // day too large for its month, such as 30 February.
    if (month < 1 || month > 12) {
        throw Error("month must be in 1..12");
    }
    Date d{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!d.ok()) {
        throw Error("day is out of range for month");
    }
    return d;
}

}  // namespace quorvane::support
