/*
 * Tests the date arithmetic in support/calendar: adding months and years with the day clamped to
 * the month's end, and refusing results outside years 1 to 9999. It also covers day numbers,
 * weekdays, ISO text and read_date, which parses a date from text under a strftime-style format.
 * It checks accepted and rejected texts, error messages, and a compiled-format cache that must not
 * leak between formats. Last, it checks every row of the calendar-unit table so that counting
 * periods agrees with stepping through them.
 */
#include "support/calendar.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "errors.hpp"
#include "plan_helpers.hpp"

#include <string>

#include "quorvane/quorvane.hpp"
#include "support/calendar_units.hpp"
#include "support/date_reader.hpp"

namespace quorvane::support {
namespace {

using quorvane::testing::ymd;

TEST(Calendar, AddMonthsHoldsDayToMonthEnd) {
    struct Case {
        Date from;
        long months;
        Date expected;
    };
    // The day of the month is kept when the target month has it and otherwise clamped to that
    // month's last day. For example, 31 Jan 2024 + 1 gives 29 Feb, and 30 Nov 2024 + 3 gives 28
    // Feb 2025. Results right at years 9999 and 1 are still accepted.
    const Case cases[] = {
        {ymd(2024, 1, 31), 1, ymd(2024, 2, 29)},    {ymd(2023, 1, 31), 1, ymd(2023, 2, 28)},
        {ymd(2024, 3, 31), 1, ymd(2024, 4, 30)},    {ymd(2024, 11, 30), 3, ymd(2025, 2, 28)},
        {ymd(2024, 2, 29), 12, ymd(2025, 2, 28)},   {ymd(2024, 1, 15), 0, ymd(2024, 1, 15)},
        {ymd(2024, 12, 15), 1, ymd(2025, 1, 15)},   {ymd(2024, 1, 15), 24, ymd(2026, 1, 15)},
        {ymd(2024, 1, 15), -1, ymd(2023, 12, 15)},  {ymd(2024, 3, 31), -1, ymd(2024, 2, 29)},
        {ymd(2024, 1, 31), -13, ymd(2022, 12, 31)}, {ymd(9999, 11, 30), 1, ymd(9999, 12, 30)},
        {ymd(1, 2, 1), -1, ymd(1, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(add_months(c.from, c.months), c.expected)
            << iso_date(c.from) << " + " << c.months;
    }
}

TEST(Calendar, AddYearsTurnsLeapDayIntoFebruary28) {
    // 2025 is not a leap year, so the 29th becomes the 28th; 2028 is a leap year. 2100 is a
    // century year not divisible by 400, so 76 years lands on 28 Feb.
    EXPECT_EQ(add_years(ymd(2024, 2, 29), 1), ymd(2025, 2, 28));
    EXPECT_EQ(add_years(ymd(2024, 2, 29), 4), ymd(2028, 2, 29));
    EXPECT_EQ(add_years(ymd(2024, 2, 29), 76), ymd(2100, 2, 28));
    EXPECT_EQ(add_years(ymd(2024, 3, 31), 0), ymd(2024, 3, 31));
    EXPECT_EQ(add_years(ymd(2024, 3, 31), -24), ymd(2000, 3, 31));
}

TEST(Calendar, ResultsOutsideYearsOneTo9999Fail) {
    using quorvane::testing::error_of;
    auto beyond = [](long year) {
        return "date value out of range (year " + std::to_string(year) + " is outside " +
               std::to_string(MIN_YEAR) + " to " + std::to_string(MAX_YEAR) + ")";
    };
    EXPECT_EQ(beyond(10000), "date value out of range (year 10000 is outside 1 to 9999)");
    struct Case {
        std::string what;
        std::string message;
    };
    // Each message names the year the result would have had. 10 000 000 months is 833 333 years
    // and 4 months, so January 2024 would reach May of year 2024 + 833 333. 10 000 000 days is
    // about 27 379 years, giving 29 403.
    const Case cases[] = {
        {error_of([] { add_months(ymd(9999, 12, 1), 1); }), beyond(10000)},
        {error_of([] { add_months(ymd(1, 1, 1), -1); }), beyond(0)},
        {error_of([] { add_months(ymd(2024, 1, 1), 10'000'000); }), beyond(2024 + 833'333)},
        {error_of([] { add_years(ymd(9999, 1, 1), 1); }), beyond(10000)},
        {error_of([] { add_years(ymd(1, 1, 1), -1); }), beyond(0)},
        {error_of([] { add_days(ymd(9999, 12, 31), 1); }), beyond(10000)},
        {error_of([] { add_days(ymd(1, 1, 1), -1); }), beyond(0)},
        {error_of([] { add_days(ymd(2024, 1, 1), 10'000'000); }), beyond(29403)},
        // Past the years a calendar date can hold, the year is still the true one.
        {error_of([] { add_days(ymd(2025, 1, 1), 23'936'000); }), beyond(67559)},
        {error_of([] { add_years(ymd(2025, 1, 1), LONG_MAX); }), beyond(LONG_MAX)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.what, c.message);
    // Nor does a step that far wrap round into the calendar's years.
    EXPECT_FALSE(step_days(ymd(2025, 1, 1), 23'936'000));
    EXPECT_FALSE(step_days(ymd(2025, 1, 1), LONG_MAX));
    EXPECT_FALSE(step_months(ymd(2025, 1, 1), LONG_MAX));
    EXPECT_FALSE(step_years(ymd(2025, 1, 1), LONG_MIN));
    // 2024 is a leap year, so two days after 28 Feb pass through the 29th and reach 1 March.
    EXPECT_EQ(add_days(ymd(2024, 2, 28), 2), ymd(2024, 3, 1));
}

TEST(Calendar, DayNumbersWeekdaysAndIsoText) {
    // Day numbers count 1 Jan 1970 as 0. Year 1 gives a negative number, which from_day_number
    // must turn back into the same date.
    EXPECT_EQ(day_number(ymd(1970, 1, 1)), 0);
    EXPECT_EQ(day_number(ymd(1970, 1, 2)), 1);
    EXPECT_EQ(from_day_number(day_number(ymd(1, 1, 1))), ymd(1, 1, 1));
    // Monday counts as 0, so Sunday 10 March 2024 is 6.
    EXPECT_EQ(weekday_monday0(ymd(2024, 3, 4)), 0);  // a Monday
    EXPECT_EQ(weekday_monday0(ymd(2024, 3, 10)), 6);
    // The year is zero-padded to four digits, as year 7 shows.
    EXPECT_EQ(iso_date(ymd(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(iso_date(ymd(7, 1, 2)), "0007-01-02");
}

// --- the date reader ---

struct DateCase {
    const char* text;
    const char* format;
    Date expected;
};

TEST(ReadDate, ReadsTheTextsItShould) {
    // Fields the format does not read default to 1 January 1900, so "03/05" under "%m/%d" gives 5
    // March 1900 and an empty text gives 1 Jan 1900. Literal letters match in any case, %m and %d
    // take one or two digits, and %y maps 00 to 68 onto 2000 to 2068 and 69 to 99 onto 1969 to
    // 1999.
    const DateCase cases[] = {
        {"2024-01-05", "%Y-%m-%d", ymd(2024, 1, 5)},
        {"2024-1-5", "%Y-%m-%d", ymd(2024, 1, 5)},
        {"2024-02-29", "%Y-%m-%d", ymd(2024, 2, 29)},
        {"2024-03", "%Y-%m", ymd(2024, 3, 1)},
        {"01.03.2024", "%d.%m.%Y", ymd(2024, 3, 1)},
        {"03/05", "%m/%d", ymd(1900, 3, 5)},
        {"", "", ymd(1900, 1, 1)},
        {"week", "WEEK", ymd(1900, 1, 1)},
        // English month names, any letter case
        {"5 Mar 2024", "%d %b %Y", ymd(2024, 3, 5)},
        {"5 MAR 2024", "%d %b %Y", ymd(2024, 3, 5)},
        {"march 5, 2024", "%B %d, %Y", ymd(2024, 3, 5)},
        {"SEPTEMBER 2024", "%B %Y", ymd(2024, 9, 1)},
        {"2024T03t05", "%YT%mT%d", ymd(2024, 3, 5)},
        // white-space runs match one or more white-space characters
        {"05   03\t2024", "%d %m %Y", ymd(2024, 3, 5)},
        {"05 03 2024", "%d   %m %Y", ymd(2024, 3, 5)},
        {"05\u00a003 2024", "%d %m %Y", ymd(2024, 3, 5)},
        // two-digit years
        {"24-03-05", "%y-%m-%d", ymd(2024, 3, 5)},
        {"68-01-01", "%y-%m-%d", ymd(2068, 1, 1)},
        {"69-01-01", "%y-%m-%d", ymd(1969, 1, 1)},
        {"00-01-01", "%y-%m-%d", ymd(2000, 1, 1)},
        {"99-01-01", "%y-%m-%d", ymd(1999, 1, 1)},
        // day of the year
        {"2024-060", "%Y-%j", ymd(2024, 2, 29)},
        {"2023-060", "%Y-%j", ymd(2023, 3, 1)},
        {"2024-366", "%Y-%j", ymd(2024, 12, 31)},
        {"2024-1", "%Y-%j", ymd(2024, 1, 1)},
        // time of day read and dropped
        {"2024-03-05 13:45:59", "%Y-%m-%d %H:%M:%S", ymd(2024, 3, 5)},
        {"2024-03-05 0:0:0", "%Y-%m-%d %H:%M:%S", ymd(2024, 3, 5)},
        {"2024-03-05T23", "%Y-%m-%dT%H", ymd(2024, 3, 5)},
        // literal characters, regular-expression characters included
        {"2024%03", "%Y%%%m", ymd(2024, 3, 1)},
        {"2024(03)[05]", "%Y(%m)[%d]", ymd(2024, 3, 5)},
        {"2024+03*05?", "%Y+%m*%d?", ymd(2024, 3, 5)},
        {"2024|03^05$", "%Y|%m^%d$", ymd(2024, 3, 5)},
        {"05→03→2024", "%d→%m→%Y", ymd(2024, 3, 5)},
        {"0001-01-01", "%Y-%m-%d", ymd(1, 1, 1)},
        {"9999-12-31", "%Y-%m-%d", ymd(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        // A thrown Error becomes a failure that names the text and format, so one bad case does
        // not stop the rest of the table.
        try {
            EXPECT_EQ(read_date(c.text, c.format), c.expected) << c.text << " / " << c.format;
        } catch (const Error& e) {
            ADD_FAILURE() << c.text << " / " << c.format << ": " << e.what();
        }
    }
}

TEST(ReadDate, RejectsTheTextsItShould) {
    struct Case {
        const char* text;
        const char* format;
    };
    // Every case must throw; "29 Feb" fails only because the default year 1900, a century not
    // divisible by 400, has no leap day.
    const Case cases[] = {
        {"2024-01-05 ", "%Y-%m-%d"},                   // trailing blank
        {" 2024-01-05", "%Y-%m-%d"},                   // leading blank
        {"2024-01-05x", "%Y-%m-%d"},                   // trailing text
        {"2024-01", "%Y-%m-%d"},                       // text too short
        {"2023-02-29", "%Y-%m-%d"},                    // no leap day in 2023
        {"2024-02-30", "%Y-%m-%d"},                    // 30 February
        {"2024-04-31", "%Y-%m-%d"},                    //
        {"1900-02-29", "%Y-%m-%d"},                    //
        {"29 Feb", "%d %b"},                           // defaults to 1900, no leap year
        {"2024-13-01", "%Y-%m-%d"},                    //
        {"2024-00-10", "%Y-%m-%d"},                    //
        {"2024-01-00", "%Y-%m-%d"},                    //
        {"2024-001-05", "%Y-%m-%d"},                   // three-digit month
        {"0000-01-01", "%Y-%m-%d"},                    // year 0
        {"24-01-05", "%Y-%m-%d"},                      // %Y needs four digits
        {"02024-01-05", "%Y-%m-%d"},                   //
        {"2024-01-05", "%Y/%m/%d"},                    // literal mismatch
        {"2024x01", "%Y.%m"},                          // a point is a literal
        {"05032024", "%d %m %Y"},                      // a blank needs at least one blank
        {"5 March 2024", "%d %b %Y"},                  // %b takes abbreviations only
        {"5 Mar 2024", "%d %B %Y"},                    // %B takes full names only
        {"2023-366", "%Y-%j"},                         //
        {"2024-000", "%Y-%j"},                         //
        {"2024-367", "%Y-%j"},                         //
        {"2024-03-05 12:00:60", "%Y-%m-%d %H:%M:%S"},  // seconds above 59
        {"2024-03-05 24:00:00", "%Y-%m-%d %H:%M:%S"},  //
        {"2024-03-05 12:60:00", "%Y-%m-%d %H:%M:%S"},  //
        {"2024-01-05", "%Y-%m-%d %H"},                 // the format reads more
        {"2024-01-05", "%Y-%Q-%d"},                    // unknown directive
        {"2024-01-05", "%Y-%m-%d%"},                   // stray percent sign
        {"\xff", "%Y"},                                // invalid UTF-8
    };
    for (const auto& c : cases) {
        try {
            Date d = read_date(c.text, c.format);
            // Reaching this line means a text that should be rejected was read; printing the date
            // shows what it was read as.
            ADD_FAILURE() << "'" << c.text << "' / " << c.format << " read as " << iso_date(d);
        } catch (const Error& e) {
            // A rejection message must stay on one line, whatever the text.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(ReadDate, MessagesNameTextAndFormat) {
    try {
        read_date("2024-03-01", "%d.%m.%Y");
        FAIL();
    } catch (const Error& e) {
        // The message quotes both the text and the format exactly as given.
        EXPECT_STREQ(e.what(), "date '2024-03-01' does not match format '%d.%m.%Y'");
    }
}

TEST(ReadDate, AlternatingFormatsAreEachApplied) {
    // The reader keeps the last compiled format; switching back and forth must not reuse it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read_date("05.03.2024", "%d.%m.%Y"), ymd(2024, 3, 5));
        EXPECT_EQ(read_date("2024-03-05", "%Y-%m-%d"), ymd(2024, 3, 5));
        EXPECT_THROW(read_date("05.03.2024", "%Y-%m-%d"), Error);
        EXPECT_THROW(read_date("x", "%Q"), Error);
        EXPECT_EQ(read_date("03/2024", "%m/%Y"), ymd(2024, 3, 1));
    }
}

}  // namespace
}  // namespace quorvane::support

namespace quorvane::support {
namespace {

// Every unit of the table: counting periods agrees with stepping through them, a period
// starts where the previous one steps to, and the calendar's last period has no next.
TEST(CalendarUnits, CountsAgreeWithSteps) {
    // The ranges are a single leap day, a span crossing two year ends, and a span crossing the
    // turn of 2000.
    const std::pair<Date, Date> ranges[] = {
        {testing::ymd(2024, 2, 29), testing::ymd(2024, 2, 29)},
        {testing::ymd(2023, 12, 30), testing::ymd(2025, 3, 2)},
        {testing::ymd(1999, 11, 15), testing::ymd(2001, 1, 1)},
    };
    for (const CalendarUnitRow& row : CALENDAR_UNITS) {
        SCOPED_TRACE(std::string(row.name));
        // The unit's name must also be recognised as a plural with a trailing space, such as "days
        // " for day.
        EXPECT_EQ(calendar_unit_of(std::string(row.name) + "s "), row.unit);
        for (const auto& [first, last] : ranges) {
            long stepped = 0;
            Date previous{};
            // Starts from the period containing first, which may begin before first, and stops at
            // the first start after last. The step count therefore includes that first period, and
            // period_count must include it too.
            for (std::optional<Date> d = period_start(first, row.unit); d && *d <= last;
                 d = step_period(*d, row.unit)) {
                EXPECT_EQ(period_start(*d, row.unit), *d);
                if (stepped > 0) {
                    // Consecutive period starts must be at least shortest_days apart; the first
                    // start has no predecessor to compare with.
                    EXPECT_GE(day_number(*d) - day_number(previous), row.shortest_days);
                }
                previous = *d;
                ++stepped;
            }
            EXPECT_EQ(period_count(first, last, row.unit), stepped);
        }
        // The period holding LAST_DATE has no next one, so stepping from its start yields nothing.
        EXPECT_FALSE(step_period(period_start(LAST_DATE, row.unit), row.unit));
    }
    // The fine-first list ends with "or", while the coarse-first list reverses the order and joins
    // the names only with commas.
    EXPECT_EQ(unit_names_fine_first_or(), "day, week, month, quarter, or year");
    EXPECT_EQ(unit_names_coarse_first(), "year, quarter, month, week, day");
}

}  // namespace
}  // namespace quorvane::support
