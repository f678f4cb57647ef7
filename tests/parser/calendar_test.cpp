#include "parser/calendar.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"

#include <string>
#include <vector>

#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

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

}  // namespace
}  // namespace quorvane::render
