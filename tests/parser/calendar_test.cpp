#include "parser/calendar.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"
#include "temp_dir.hpp"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/message_text.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::failure;
using quorvane::testing::parse;
using quorvane::testing::ymd;

const std::string DATA = QUORVANE_TEST_DATA;

// A plan of one task with the given calendar text.
std::string plan_with(const std::string& calendar, const std::string& task = R"({"name": "A"})") {
    return R"({"calendar": )" + calendar + R"(, "tasks": [)" + task + "]}";
}

TEST(CalendarReader, WorkdaysInAnyLetterCase) {
    ChartConfig config = parse(plan_with(R"({"workdays": ["MON", "tue", "Wed", "tHU", "fri"]})"));
    ASSERT_TRUE(config.calendar);
    EXPECT_EQ(config.calendar->workdays,
              (std::array<bool, 7>{true, true, true, true, true, false, false}));
    EXPECT_TRUE(config.calendar->shade);
    EXPECT_TRUE(parse(plan_with(R"({"shade": false})")).calendar->workdays[6]);
    EXPECT_FALSE(parse(plan_with(R"({"shade": false})")).calendar->shade);
    EXPECT_FALSE(parse(R"({"tasks": []})").calendar);
    EXPECT_FALSE(parse(R"({"calendar": null, "tasks": []})").calendar);
}

TEST(CalendarReader, HolidayForms) {
    ChartConfig config = parse(R"({"dateformat": "%d.%m.%Y", "calendar": {"holidays": [
        "25.12.2025", {"date": "26.12.2025", "name": "Boxing Day"},
        {"start": "24.12.2025", "end": "02.01.2026", "name": "Winter closure"},
        {"start": "01.05.2026", "end": "02.05.2026"}]}, "tasks": []})");
    const std::vector<Holiday>& h = config.calendar->holidays;
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].first, ymd(2025, 12, 25));
    EXPECT_EQ(h[0].end, ymd(2025, 12, 26));
    EXPECT_EQ(h[0].name, "");
    EXPECT_EQ(h[1].first, ymd(2025, 12, 26));
    EXPECT_EQ(h[1].name, "Boxing Day");
    EXPECT_EQ(h[2].first, ymd(2025, 12, 24));
    EXPECT_EQ(h[2].end, ymd(2026, 1, 2));  // exclusive, as written
    EXPECT_EQ(h[2].name, "Winter closure");
    EXPECT_EQ(h[3].end, ymd(2026, 5, 2));
}

TEST(CalendarReader, IcalendarFileRelativeToThePlan) {
    ChartConfig config = parse_chart(
        support::parse_json_text(plan_with(R"({"holidays_file": "holidays.ics"})")), DATA);
    const std::vector<Holiday>& h = config.calendar->holidays;
    // Multi-day, single-day without DTEND, the timed meeting left out, a yearly rule of three.
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0].first, ymd(2025, 12, 25));
    EXPECT_EQ(h[0].end, ymd(2025, 12, 27));
    EXPECT_EQ(h[0].name, "Christmas");
    EXPECT_EQ(h[1].first, ymd(2026, 1, 1));
    EXPECT_EQ(h[1].end, ymd(2026, 1, 2));
    EXPECT_EQ(h[1].name, "New Year");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(h[2 + k].first, ymd(2025 + k, 5, 1));
        EXPECT_EQ(h[2 + k].end, ymd(2025 + k, 5, 2));
        EXPECT_EQ(h[2 + k].name, "Labour Day");
    }
    // load_chart finds the file beside a plan in another folder.
    ChartConfig loaded = load_chart(DATA + "/calendar_plan.json");
    EXPECT_EQ(loaded.calendar->holidays.size(), 6u);
}

TEST(CalendarReader, WorkingDayDurationsUseThePlansCalendar) {
    // The worked example: Monday to Friday, 1 January a holiday.
    ChartConfig config = parse(R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"],
        "holidays": ["2025-01-01"]}, "tasks": [
        {"id": "a", "name": "A", "start": "2024-12-30", "duration": "3wd"},
        {"name": "B", "not_before": "a", "duration": "2 workdays"},
        {"name": "C", "start": "2024-12-30", "duration": "5d"},
        {"name": "D", "start": "2025-01-03", "duration": "0wd"}]})");
    EXPECT_EQ(quorvane::testing::dates_of(config, config.tasks[0]).end, ymd(2025, 1, 3));
    EXPECT_EQ(quorvane::testing::dates_of(config, config.tasks[1]).start, ymd(2025, 1, 3));
    EXPECT_EQ(quorvane::testing::dates_of(config, config.tasks[1]).end, ymd(2025, 1, 7));
    EXPECT_EQ(quorvane::testing::dates_of(config, config.tasks[2]).end,
              ymd(2025, 1, 4));  // calendar days ignore the calendar
    EXPECT_EQ(quorvane::testing::dates_of(config, config.tasks[3]).end, ymd(2025, 1, 3));
    // Without a calendar every day works.
    ChartConfig plain =
        parse(R"({"tasks": [{"name": "A", "start": "2024-12-30", "duration": "3wd"}]})");
    EXPECT_EQ(quorvane::testing::dates_of(plain, plain.tasks[0]).end, ymd(2025, 1, 2));
}

TEST(CalendarReader, FailuresNameThePath) {
    struct Case {
        std::string calendar;
        std::string message;
    };
    const Case cases[] = {
        {R"("mon-fri")", "calendar must be an object, not a text"},
        {R"({"workdays": "mon"})", "calendar.workdays must be an array of day names, not a text"},
        {R"({"workdays": ["mon", "fry"]})",
         "calendar.workdays[1]: unknown day 'fry' (use mon, tue, wed, thu, fri, sat or sun)"},
        {R"({"workdays": ["monday"]})",
         "calendar.workdays[0]: unknown day 'monday' (use mon, tue, wed, thu, fri, sat or sun)"},
        {R"({"workdays": [1]})",
         "calendar.workdays[0]: unknown day 1 (use mon, tue, wed, thu, fri, sat or sun)"},
        {R"({"workdays": []})", "calendar.workdays: no working day: nothing could be scheduled"},
        {R"({"holidays": "2025-12-25"})", "calendar.holidays must be an array, not a text"},
        {R"({"holidays": ["2025-12-25", "25/12/2025"]})",
         "calendar.holidays[1]: date '25/12/2025' does not match format '%Y-%m-%d'"},
        {R"({"holidays": [{"date": "2025-02-30"}]})",
         "calendar.holidays[0].date: date '2025-02-30' is not a valid date: day is out of range "
         "for month"},
        {R"({"holidays": [{"start": "2025-12-24", "end": "Jan 2"}]})",
         "calendar.holidays[0].end: date 'Jan 2' does not match format '%Y-%m-%d'"},
        {R"({"holidays": [{"start": "2025-12-24"}]})",
         "calendar.holidays[0]: a holiday range needs both start and end (end is missing)"},
        {R"({"holidays": [{"start": "2025-12-24", "end": "2025-12-24"}]})",
         "calendar.holidays[0]: end 2025-12-24 is not after start 2025-12-24"},
        {R"({"holidays": [{"name": "Closure"}]})",
         "calendar.holidays[0]: a holiday is a date text or an object with date, or with start "
         "and end, not an object"},
        {R"({"holidays": [20251225]})",
         "calendar.holidays[0]: a holiday is a date text or an object with date, or with start "
         "and end, not a number"},
        {R"({"holidays": [{"date": "2025-12-25", "name": 7}]})",
         "calendar.holidays[0].name must be a text, not a number"},
        {R"({"holidays_file": 3})", "calendar.holidays_file must be a file name, not a number"},
        {R"({"holidays_file": ")" + DATA + R"(/missing.ics"})",
         "calendar.holidays_file: No such file or directory: '" + DATA + "/missing.ics'"},
        {R"({"holidays_file": ")" + DATA + R"(/not-ical.ics"})",
         "calendar.holidays_file: '" + DATA +
             "/not-ical.ics' is not an iCalendar file (no "
             "VCALENDAR)"},
        {R"({"holidays_file": ")" + DATA + R"(/bad-event.ics"})",
         "calendar.holidays_file: '" + DATA +
             "/bad-event.ics': event 'Christmas' has no readable DTSTART"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(plan_with(c.calendar)), c.message) << c.calendar;
}

// A file cut short names what is missing, not "no VCALENDAR".
TEST(CalendarReader, AnIcalendarFileCutShort) {
    const std::string event =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20250101\r\n";
    for (const std::string& text : {event, event + "END:VEVENT\r\n"}) {
        try {
            reading::_read_ical_holidays(text, "cut.ics");
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "calendar.holidays_file: 'cut.ics' is an incomplete iCalendar file: "
                      "BEGIN:VCALENDAR has no END:VCALENDAR");
        }
    }
    EXPECT_EQ(
        reading::_read_ical_holidays(event + "END:VEVENT\r\nEND:VCALENDAR\r\n", "x.ics").size(),
        1u);
}

// An iCalendar text of one event, given by its lines after BEGIN:VEVENT.
std::string one_event(const std::string& lines) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Off\r\n" + lines +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

using Runs = std::vector<std::pair<Date, Date>>;

// The days off an event gives, as [first, end) runs.
Runs runs_of(const std::string& lines) {
    Runs runs;
    for (const Holiday& h : reading::_read_ical_holidays(one_event(lines), "test.ics")) {
        EXPECT_EQ(h.name, "Off");
        runs.emplace_back(h.first, h.end);
    }
    return runs;
}

std::string ical_failure(const std::string& text, const std::string& file = "f.ics") {
    try {
        reading::_read_ical_holidays(text, file);
    } catch (const Error& e) {
        return e.what();
    }
    return "(read)";
}

std::string shown(const Runs& runs) {
    std::string out;
    for (const auto& [first, end] : runs)
        out += "[" + support::iso_date(first) + ", " + support::iso_date(end) + ") ";
    return out;
}

const Date END = support::END_OF_CALENDAR;

// Rules by the second, minute and hour, found day by day: which days, where COUNT and UNTIL
// stop, and which BY parts limit or expand. DTSTART is Sunday 5 January 2025, at 00:00:00.
TEST(IcalendarRepeats, RulesFinerThanADayMarkEachDayOnce) {
    struct Case {
        std::string rule;
        Runs runs;
    };
    const Case cases[] = {
        // 24 occurrences on the 5th, 6 on the 6th: one holiday for both days.
        {"FREQ=HOURLY;COUNT=30", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=HOURLY;INTERVAL=49;COUNT=3",  // 00:00, the 7th 01:00, the 9th 02:00
         {{ymd(2025, 1, 5), ymd(2025, 1, 6)},
          {ymd(2025, 1, 7), ymd(2025, 1, 8)},
          {ymd(2025, 1, 9), ymd(2025, 1, 10)}}},
        // Every 7 minutes from midnight meets 23:59 on every 7th day from the 7th.
        {"FREQ=MINUTELY;INTERVAL=7;BYHOUR=23;BYMINUTE=59;COUNT=2",
         {{ymd(2025, 1, 7), ymd(2025, 1, 8)}, {ymd(2025, 1, 14), ymd(2025, 1, 15)}}},
        {"FREQ=SECONDLY;INTERVAL=30000;COUNT=6", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=SECONDLY;INTERVAL=30000;COUNT=7", {{ymd(2025, 1, 5), ymd(2025, 1, 8)}}},
        {"FREQ=HOURLY;BYDAY=MO;BYHOUR=9;COUNT=3",
         {{ymd(2025, 1, 6), ymd(2025, 1, 7)},
          {ymd(2025, 1, 13), ymd(2025, 1, 14)},
          {ymd(2025, 1, 20), ymd(2025, 1, 21)}}},
        // The 6th's first occurrence is at 01:00.
        {"FREQ=HOURLY;INTERVAL=5;UNTIL=20250106T003000", {{ymd(2025, 1, 5), ymd(2025, 1, 6)}}},
        {"FREQ=HOURLY;INTERVAL=5;UNTIL=20250106T010000", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=MINUTELY;UNTIL=20250107", {{ymd(2025, 1, 5), ymd(2025, 1, 8)}}},
        {"FREQ=MINUTELY;UNTIL=20241231", {}},
        // BYMINUTE expands an hour into two occurrences; BYSETPOS keeps one of them.
        {"FREQ=HOURLY;BYMINUTE=0,30;COUNT=48", {{ymd(2025, 1, 5), ymd(2025, 1, 6)}}},
        {"FREQ=HOURLY;BYMINUTE=0,30;COUNT=49", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=HOURLY;BYMINUTE=0,30;BYSETPOS=-1;COUNT=25", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=HOURLY;BYMINUTE=0,30;BYSETPOS=3;COUNT=2", {}},
        {"FREQ=MINUTELY;INTERVAL=1440;BYSECOND=10,20;COUNT=3",
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=HOURLY;BYHOUR=0;BYMONTHDAY=-1;COUNT=2",
         {{ymd(2025, 1, 31), ymd(2025, 2, 1)}, {ymd(2025, 2, 28), ymd(2025, 3, 1)}}},
        {"FREQ=MINUTELY;BYHOUR=0;BYMINUTE=0;BYYEARDAY=1,-1;COUNT=3",
         {{ymd(2025, 12, 31), ymd(2026, 1, 2)}, {ymd(2026, 12, 31), ymd(2027, 1, 1)}}},
        {"FREQ=SECONDLY;BYMONTH=2,3;BYMONTHDAY=30;COUNT=86401",
         {{ymd(2025, 3, 30), ymd(2025, 3, 31)}, {ymd(2026, 3, 30), ymd(2026, 3, 31)}}},
        // A step of a whole day or more: one interval start a day at most.
        {"FREQ=HOURLY;INTERVAL=24;BYHOUR=0;COUNT=2", {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"FREQ=HOURLY;INTERVAL=24;BYHOUR=1", {}},
        {"FREQ=HOURLY;INTERVAL=36;UNTIL=20250108",  // the 6th at 12:00, the 8th at 00:00
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)}, {ymd(2025, 1, 8), ymd(2025, 1, 9)}}},
        // Without an end: up to the end of the 100th year on, as one holiday.
        {"FREQ=SECONDLY", {{ymd(2025, 1, 5), ymd(2126, 1, 1)}}},
        {"FREQ=MINUTELY;BYDAY=SA,SU;BYMONTH=1;UNTIL=20260131T235959",
         {{ymd(2025, 1, 5), ymd(2025, 1, 6)},
          {ymd(2025, 1, 11), ymd(2025, 1, 13)},
          {ymd(2025, 1, 18), ymd(2025, 1, 20)},
          {ymd(2025, 1, 25), ymd(2025, 1, 27)},
          {ymd(2026, 1, 3), ymd(2026, 1, 5)},
          {ymd(2026, 1, 10), ymd(2026, 1, 12)},
          {ymd(2026, 1, 17), ymd(2026, 1, 19)},
          {ymd(2026, 1, 24), ymd(2026, 1, 26)},
          {ymd(2026, 1, 31), ymd(2026, 2, 1)}}},
    };
    for (const Case& c : cases) {
        Runs runs = runs_of("DTSTART;VALUE=DATE:20250105\r\nRRULE:" + c.rule);
        EXPECT_EQ(runs, c.runs) << c.rule << ": " << shown(runs);
    }
}

// "0,1,...,n-1": every value of a BY list of times.
std::string every(int n) {
    std::string out;
    for (int v = 0; v < n; ++v)
        out += (v == 0 ? "" : ",") + std::to_string(v);
    return out;
}

// Rules by the day and coarser go through libical with their times of day dropped, and with
// their dates moved by whole 400-year cycles where libical stops (after 2582).
TEST(IcalendarRepeats, RulesOfDaysAndLonger) {
    struct Case {
        std::string lines;
        Runs runs;
    };
    const Case cases[] = {
        // Two occurrences a day: COUNT=3 reaches the second day, not a third.
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;BYHOUR=9,17;COUNT=3",
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;BYHOUR=9;UNTIL=20250107T080000",
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)}}},
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;BYHOUR=9;UNTIL=20250107T090000",
         {{ymd(2025, 1, 5), ymd(2025, 1, 8)}}},
        // Consecutive occurrences make one holiday.
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=WEEKLY;BYDAY=SA,SU;COUNT=4",
         {{ymd(2025, 1, 5), ymd(2025, 1, 6)},
          {ymd(2025, 1, 11), ymd(2025, 1, 13)},
          {ymd(2025, 1, 18), ymd(2025, 1, 19)}}},
        // Three-day occurrences every other day overlap.
        {"DTSTART;VALUE=DATE:20250105\r\nDTEND;VALUE=DATE:20250108\r\n"
         "RRULE:FREQ=DAILY;INTERVAL=2;COUNT=3",
         {{ymd(2025, 1, 5), ymd(2025, 1, 12)}}},
        {"DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=2",
         {{ymd(2024, 2, 29), ymd(2024, 3, 1)}, {ymd(2028, 2, 29), ymd(2028, 3, 1)}}},
        {"DTSTART;VALUE=DATE:30000501\r\nRRULE:FREQ=YEARLY;COUNT=3",
         {{ymd(3000, 5, 1), ymd(3000, 5, 2)},
          {ymd(3001, 5, 1), ymd(3001, 5, 2)},
          {ymd(3002, 5, 1), ymd(3002, 5, 2)}}},
        {"DTSTART;VALUE=DATE:25000101\r\nRRULE:FREQ=DAILY", {{ymd(2500, 1, 1), ymd(2601, 1, 1)}}},
        {"DTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=YEARLY;UNTIL=19020101",
         {{ymd(1900, 1, 1), ymd(1900, 1, 2)},
          {ymd(1901, 1, 1), ymd(1901, 1, 2)},
          {ymd(1902, 1, 1), ymd(1902, 1, 2)}}},
        {"DTSTART;VALUE=DATE:75000101\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR;UNTIL=75000331",
         {{ymd(7500, 1, 26), ymd(7500, 1, 27)},
          {ymd(7500, 2, 23), ymd(7500, 2, 24)},
          {ymd(7500, 3, 30), ymd(7500, 3, 31)}}},
        {"DTSTART;VALUE=DATE:99991230\r\nRRULE:FREQ=DAILY", {{ymd(9999, 12, 30), END}}},
        {"DTSTART;VALUE=DATE:99991231\r\nRRULE:FREQ=YEARLY", {{ymd(9999, 12, 31), END}}},
        // Every second of every day for 100 years, read as one occurrence a day.
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;BYHOUR=" + every(24) +
             ";BYMINUTE=" + every(60) + ";BYSECOND=" + every(60),
         {{ymd(2025, 1, 5), ymd(2126, 1, 1)}}},
    };
    for (const Case& c : cases) {
        Runs runs = runs_of(c.lines);
        EXPECT_EQ(runs, c.runs) << c.lines << ": " << shown(runs);
    }
}

// BYSETPOS keeps the times of day for libical, which then gives every occurrence: a rule that
// gives too many fails, naming itself, instead of running on.
TEST(IcalendarRepeats, ATooDenseRuleFails) {
    EXPECT_EQ(ical_failure(one_event("DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;BYHOUR=" +
                                     every(24) + ";BYMINUTE=" + every(60) + ";BYSETPOS=1")),
              "calendar.holidays_file: 'f.ics': event 'Off' has an RRULE that repeats more than "
              "400000 times: it is too dense to read");
}

TEST(IcalendarRepeats, ExdateRdateAndCancelledEvents) {
    struct Case {
        std::string lines;
        Runs runs;
    };
    const std::string daily5 = "DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=DAILY;COUNT=5\r\n";
    const Case cases[] = {
        {daily5 + "EXDATE;VALUE=DATE:20250107\r\nEXDATE:20250108T000000",
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)}, {ymd(2025, 1, 9), ymd(2025, 1, 10)}}},
        {daily5 + "EXDATE;VALUE=DATE:20250106,20250107",
         {{ymd(2025, 1, 5), ymd(2025, 1, 6)}, {ymd(2025, 1, 8), ymd(2025, 1, 10)}}},
        // COUNT counts the occurrences EXDATE then removes.
        {"DTSTART;VALUE=DATE:20250105\r\nRRULE:FREQ=HOURLY;COUNT=72\r\n"
         "EXDATE;VALUE=DATE:20250106",
         {{ymd(2025, 1, 5), ymd(2025, 1, 6)}, {ymd(2025, 1, 7), ymd(2025, 1, 8)}}},
        {"DTSTART;VALUE=DATE:20250105\r\nEXDATE;VALUE=DATE:20250105", {}},
        // An EXDATE removes the occurrence that starts on its day, not a day within one.
        {"DTSTART;VALUE=DATE:20250105\r\nDTEND;VALUE=DATE:20250108\r\n"
         "EXDATE;VALUE=DATE:20250106",
         {{ymd(2025, 1, 5), ymd(2025, 1, 8)}}},
        // Each RDATE adds an occurrence as long as the event: a date, a period's start, a
        // date-time's day.
        {"DTSTART;VALUE=DATE:20250105\r\nDTEND;VALUE=DATE:20250107\r\n"
         "RDATE;VALUE=DATE:20250110,20250120\r\nRDATE;VALUE=PERIOD:20250201T000000/P5D\r\n"
         "RDATE:20250301T120000",
         {{ymd(2025, 1, 5), ymd(2025, 1, 7)},
          {ymd(2025, 1, 10), ymd(2025, 1, 12)},
          {ymd(2025, 1, 20), ymd(2025, 1, 22)},
          {ymd(2025, 2, 1), ymd(2025, 2, 3)},
          {ymd(2025, 3, 1), ymd(2025, 3, 3)}}},
        {daily5 + "RDATE;VALUE=DATE:20250110\r\nEXDATE;VALUE=DATE:20250105",
         {{ymd(2025, 1, 6), ymd(2025, 1, 11)}}},
        {daily5 + "STATUS:CANCELLED", {}},
        {"STATUS:CANCELLED\r\nDTSTART;VALUE=DATE:Christmas", {}},
    };
    for (const Case& c : cases) {
        Runs runs = runs_of(c.lines);
        EXPECT_EQ(runs, c.runs) << c.lines << ": " << shown(runs);
    }
}

// The last day of the calendar is a holiday like any other: it ends at END_OF_CALENDAR, in a
// plan's own list as in a file, and an occurrence that would run past it is cut there.
TEST(IcalendarRepeats, HolidaysOnTheLastDayOfTheCalendar) {
    const Date last = support::LAST_DATE;
    EXPECT_EQ(runs_of("DTSTART;VALUE=DATE:99991231"), (Runs{{last, END}}));
    EXPECT_EQ(runs_of("DTSTART;VALUE=DATE:99991231\r\nDTEND;VALUE=DATE:99991231"),
              (Runs{{last, END}}));
    EXPECT_EQ(runs_of("DTSTART;VALUE=DATE:99991225\r\nDURATION:P30D"),
              (Runs{{ymd(9999, 12, 25), END}}));
    EXPECT_EQ(runs_of("DTSTART;VALUE=DATE:99991201\r\nDURATION:P2D\r\nRDATE;VALUE=DATE:99991231"),
              (Runs{{ymd(9999, 12, 1), ymd(9999, 12, 3)}, {last, END}}));
    ChartConfig config =
        parse(plan_with(R"({"holidays": ["9999-12-31", {"date": "9999-12-31", "name": "Last"}]})"));
    ASSERT_EQ(config.calendar->holidays.size(), 2u);
    for (const Holiday& h : config.calendar->holidays) {
        EXPECT_EQ(h.first, last);
        EXPECT_EQ(h.end, END);
    }
}

// DURATION gives the length in whole days; DTEND wins over it; an end not after the start
// gives one day.
TEST(IcalendarRepeats, EventLengths) {
    struct Case {
        std::string lines;
        Date end;
    };
    const Case cases[] = {
        {"DTSTART;VALUE=DATE:20250105\r\nDURATION:P1W", ymd(2025, 1, 12)},
        {"DTSTART;VALUE=DATE:20250105\r\nDURATION:P2DT12H", ymd(2025, 1, 7)},
        {"DTSTART;VALUE=DATE:20250105\r\nDURATION:-P2D", ymd(2025, 1, 6)},
        {"DTSTART;VALUE=DATE:20250105\r\nDTEND;VALUE=DATE:20250103", ymd(2025, 1, 6)},
        {"DTSTART;VALUE=DATE:20250105\r\nDTEND;VALUE=DATE:20250107\r\nDURATION:P9D",
         ymd(2025, 1, 7)},
        {"DTSTART;VALUE=DATE:20250105\r\nDURATION:P99999999W", END},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs_of(c.lines), (Runs{{ymd(2025, 1, 5), c.end}})) << c.lines;
}

// Dates outside the calendar name the event, the property and the value; echoed values are
// cut like every other.
TEST(IcalendarRepeats, FailuresNameTheEventAndAreCut) {
    struct Case {
        std::string lines;
        std::string message;
    };
    const std::string prefix = "calendar.holidays_file: 'f.ics': event 'Off' ";
    const Case cases[] = {
        {"DTSTART;VALUE=DATE:00000101",
         prefix + "has a DTSTART outside the years 1 to 9999 ('00000101')"},
        {"DTSTART;VALUE=DATE:20251301", prefix + "has a DTSTART that is no date ('20251301')"},
        {"DTSTART;VALUE=DATE:20250101\r\nDTEND;VALUE=DATE:20250230",
         prefix + "has a DTEND that is no date ('20250230')"},
        {"DTSTART;VALUE=DATE:20250101\r\nRDATE;VALUE=DATE:00000101",
         prefix + "has an RDATE outside the years 1 to 9999 ('00000101')"},
        {"DTSTART;VALUE=DATE:20250101\r\nEXDATE;VALUE=DATE:20250230",
         prefix + "has an EXDATE that is no date ('20250230')"},
        {"DTSTART;VALUE=DATE:20250101\r\nRRULE:FREQ=HOURLY;UNTIL=20250231",
         prefix + "has an RRULE UNTIL that is no date ('20250231')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ical_failure(one_event(c.lines)), c.message) << c.lines;
    // An UNTIL before the years of the calendar only ends the rule before it begins.
    EXPECT_EQ(runs_of("DTSTART;VALUE=DATE:20250101\r\nRRULE:FREQ=HOURLY;UNTIL=00000101"), (Runs{}));

    const std::string a300(300, 'a');
    const std::string cut = std::string(200, 'a') + "\xE2\x80\xA6";
    EXPECT_EQ(ical_failure("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:" + a300 +
                           "\r\nDTSTART;VALUE=DATE:20251301\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"),
              "calendar.holidays_file: 'f.ics': event '" + cut +
                  "' has a DTSTART that is no date ('20251301')");
    EXPECT_EQ(ical_failure("no calendar", a300),
              "calendar.holidays_file: '" + cut + "' is not an iCalendar file (no VCALENDAR)");
    EXPECT_EQ(ical_failure("BEGIN:VCALENDAR\r\n", a300),
              "calendar.holidays_file: '" + cut +
                  "' is an incomplete iCalendar file: BEGIN:VCALENDAR has no END:VCALENDAR");
}

class HolidaysFile : public ::testing::Test {
  protected:
    quorvane::testing::TempDir temp_;

    std::string read_failure(const std::string& name) {
        return failure(plan_with(R"({"holidays_file": )" + support::json_string(name) + "}"));
    }
};

// Only a regular file is read: a FIFO, a device or a folder fails at once, in one line.
TEST_F(HolidaysFile, MustBeARegularFile) {
    std::string fifo = temp_.file("holidays.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, temp_.path().string(), std::string("/dev/null")}) {
        EXPECT_EQ(read_failure(path),
                  "calendar.holidays_file: '" + path + "' is not a regular file");
    }
    // A name too long for the system is echoed cut.
    EXPECT_EQ(
        read_failure(std::string(1 << 20, 'x')),
        "calendar.holidays_file: File name too long: '" + std::string(200, 'x') + "\xE2\x80\xA6'");
}

// A NUL byte in a value reads as nothing, not as the end of the file.
TEST_F(HolidaysFile, NulBytesAreDropped) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:New";
    text += '\0';
    text += " Year\r\nDTSTART;VALUE=DATE:20250101\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string path = temp_.file("nul.ics");
    std::ofstream(path, std::ios::binary) << text;
    ChartConfig config =
        parse(plan_with(R"({"holidays_file": )" + support::json_string(path) + "}"));
    ASSERT_EQ(config.calendar->holidays.size(), 1u);
    EXPECT_EQ(config.calendar->holidays[0].name, "New Year");
    EXPECT_EQ(config.calendar->holidays[0].first, ymd(2025, 1, 1));
}

}  // namespace
}  // namespace quorvane::render
