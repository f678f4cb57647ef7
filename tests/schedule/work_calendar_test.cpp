/*
 * Tests WorkCalendar, which combines a weekly pattern of working weekdays with holiday ranges
 * whose end day is excluded. The tests check adding, subtracting and counting workdays, moving to
 * the nearest workday, and merging overlapping holidays into named runs of days off. They also
 * check behaviour at the last day of the calendar and speed over very long spans. A final
 * randomized test compares every operation with DayWalk, a day-by-day reference that applies the
 * same rules.
 */
#include "schedule/work_calendar.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"

namespace quorvane::schedule {
namespace {

using quorvane::testing::ymd;

// Indexed Monday first, the order weekday_monday0 returns: Monday to Friday work, Saturday and
// Sunday do not.
constexpr std::array<bool, 7> MON_FRI{true, true, true, true, true, false, false};

// The end day is excluded, so first 1 Jan and end 2 Jan close only Wednesday 1 January 2025.
WorkCalendar new_year_2025() {
    return WorkCalendar(MON_FRI, {{ymd(2025, 1, 1), ymd(2025, 1, 2), "New Year's Day"}});
}

TEST(WorkCalendar, WorkedExamples) {
    WorkCalendar cal = new_year_2025();
    struct Case {
        Date from;
        long n;
        Date to;
    };
    // add_workdays counts workdays from `from` onward and returns the day after the n-th one, so a
    // result can fall on a weekend. For example, 30 Dec 2024 + 3 counts Monday 30, Tuesday 31 and
    // Thursday 2 and returns Friday 3. Negative n steps back before counting, so the start day
    // itself is not counted.
    const Case cases[] = {
        {ymd(2024, 12, 30), 3, ymd(2025, 1, 3)},  // the 30th, 31st and 2nd
        {ymd(2024, 12, 30), 0, ymd(2024, 12, 30)},
        {ymd(2025, 1, 7), -1, ymd(2025, 1, 6)},  // Tuesday minus one: Monday
        {ymd(2025, 1, 3), 1, ymd(2025, 1, 4)},   // a Friday's one day ends on Saturday
        {ymd(2025, 1, 4), 1, ymd(2025, 1, 7)},   // from Saturday: Monday is the day
        {ymd(2025, 1, 1), 1, ymd(2025, 1, 3)},   // from the holiday itself
        {ymd(2025, 1, 6), 5, ymd(2025, 1, 11)},
        {ymd(2025, 1, 6), 10, ymd(2025, 1, 18)},
        {ymd(2025, 1, 2), -2, ymd(2024, 12, 30)},  // over the holiday backwards
        {ymd(2025, 1, 6), -1, ymd(2025, 1, 3)},    // Monday minus one: Friday
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cal.add_workdays(c.from, c.n), c.to) << support::iso_date(c.from) << " + " << c.n;
    }
    EXPECT_EQ(cal.subtract_workdays(ymd(2025, 1, 7), 1), ymd(2025, 1, 6));
    // Counts the half-open range from the 30th up to but not including the 3rd: the 30th, 31st and
    // 2nd. Swapping the ends negates the count.
    EXPECT_EQ(cal.count_workdays(ymd(2024, 12, 30), ymd(2025, 1, 3)), 3);
    EXPECT_EQ(cal.count_workdays(ymd(2025, 1, 3), ymd(2024, 12, 30)), -3);
    EXPECT_EQ(cal.next_workday(ymd(2025, 1, 1)), ymd(2025, 1, 2));
    EXPECT_EQ(cal.next_workday(ymd(2025, 1, 4)), ymd(2025, 1, 6));
    EXPECT_EQ(cal.previous_workday(ymd(2025, 1, 5)), ymd(2025, 1, 3));
    EXPECT_EQ(cal.previous_workday(ymd(2025, 1, 2)), ymd(2025, 1, 2));
    EXPECT_FALSE(cal.every_day_works());
    EXPECT_TRUE(WorkCalendar{}.every_day_works());
}

TEST(WorkCalendar, HolidayRangesEndBeforeTheirEnd) {
    // 24 Dec up to 2 Jan: the 2nd works again, the 1st does not.
    WorkCalendar cal(MON_FRI, {{ymd(2025, 12, 24), ymd(2026, 1, 2), "Winter closure"}});
    EXPECT_TRUE(cal.is_workday(ymd(2025, 12, 23)));
    EXPECT_FALSE(cal.is_workday(ymd(2025, 12, 24)));
    EXPECT_FALSE(cal.is_workday(ymd(2026, 1, 1)));
    EXPECT_TRUE(cal.is_workday(ymd(2026, 1, 2)));
    // Tuesday 23 Dec counts first, the 24th to the 1st are closed, and Friday 2 Jan counts second,
    // so the result is the day after it, Saturday the 3rd.
    EXPECT_EQ(cal.add_workdays(ymd(2025, 12, 23), 2), ymd(2026, 1, 3));
    // Only Monday 22, Tuesday 23 Dec and Friday 2 Jan count; Monday 5 Jan is the excluded end.
    EXPECT_EQ(cal.count_workdays(ymd(2025, 12, 22), ymd(2026, 1, 5)), 3);
}

TEST(WorkCalendar, OverlappingAndTouchingHolidaysMerge) {
    // The ranges are given out of order; A overlaps B, and C ends exactly where the unnamed
    // holiday starts.
    WorkCalendar cal(MON_FRI, {{ymd(2025, 3, 5), ymd(2025, 3, 8), "B"},
                               {ymd(2025, 3, 3), ymd(2025, 3, 6), "A"},
                               {ymd(2025, 3, 10), ymd(2025, 3, 11), "C"},
                               {ymd(2025, 3, 11), ymd(2025, 3, 12), ""}});
    EXPECT_EQ(cal.holidays().front().name, "A");  // sorted by first day
    // The 3rd to the 11th are all off (A, B, the weekend of the 8th and 9th, C and the unnamed
    // day), which leaves Wednesday 12 to Friday 14.
    EXPECT_EQ(cal.count_workdays(ymd(2025, 3, 3), ymd(2025, 3, 17)), 3);
    // Weekend days and holidays join into continuous runs. A run's name lists the non-empty
    // holiday names in order of first day, so the unnamed holiday adds nothing and a weekend-only
    // run has an empty name.
    std::vector<Holiday> runs = cal.days_off(ymd(2025, 3, 1), ymd(2025, 3, 17));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, ymd(2025, 3, 1));  // Saturday the 1st up to Tuesday the 11th
    EXPECT_EQ(runs[0].end, ymd(2025, 3, 12));
    EXPECT_EQ(runs[0].name, "A, B, C");
    EXPECT_EQ(runs[1].first, ymd(2025, 3, 15));
    EXPECT_EQ(runs[1].end, ymd(2025, 3, 17));
    EXPECT_EQ(runs[1].name, "");
    // The first named holiday over a day, whatever overlaps it.
    const std::pair<Date, const char*> named[] = {
        {ymd(2025, 3, 3), "A"},     {ymd(2025, 3, 5), "A"},      {ymd(2025, 3, 6), "B"},
        {ymd(2025, 3, 10), "C"},    {ymd(2025, 3, 11), nullptr}, {ymd(2025, 3, 2), nullptr},
        {ymd(2025, 3, 20), nullptr}};
    for (const auto& [day, name] : named) {
        // A null result means no named holiday covers the day, even when the day is off for a
        // weekend or an unnamed holiday.
        const std::string* found = cal.holiday_name(day);
        EXPECT_EQ(found ? found->c_str() : "-", std::string(name ? name : "-"))
            << support::iso_date(day);
    }
}

TEST(WorkCalendar, ARunNamesItsFirstHolidaysAndCountsTheRest) {
    std::vector<Holiday> holidays;
    // 25 holidays on Tuesday 4 March carry 15 distinct names, H0 to H14, with H0 to H9 given
    // twice.
    for (int i = 0; i < 25; ++i)
        holidays.push_back({ymd(2025, 3, 4), ymd(2025, 3, 5), "H" + std::to_string(i % 15)});
    WorkCalendar cal(MON_FRI, holidays);
    std::vector<Holiday> runs = cal.days_off(ymd(2025, 3, 4), ymd(2025, 3, 5));
    ASSERT_EQ(runs.size(), 1u);
    // Each name counts once: ten are listed, and "5 more" covers the remaining five distinct
    // names, not the 15 remaining entries.
    EXPECT_EQ(runs[0].name, "H0, H1, H2, H3, H4, H5, H6, H7, H8, H9 and 5 more");
    EXPECT_EQ(*cal.holiday_name(ymd(2025, 3, 4)), "H0");
}

TEST(WorkCalendar, FarCountsStayFast) {
    // 100 000 working days over 5 000 one-day holidays: answered without walking.
    std::vector<Holiday> holidays;
    // Each Monday of 5 000 weeks from Monday 3 Jan 2000 is closed, which leaves four workdays a
    // week for about 96 years.
    for (int i = 0; i < 5000; ++i) {
        Date d = support::add_days(ymd(2000, 1, 3), i * 7L);  // every Monday
        holidays.push_back({d, support::add_days(d, 1), ""});
    }
    WorkCalendar cal(MON_FRI, holidays);
    Date end = cal.add_workdays(ymd(2000, 1, 3), 100000);
    EXPECT_EQ(cal.count_workdays(ymd(2000, 1, 3), end), 100000);
    EXPECT_TRUE(cal.is_workday(support::add_days(end, -1)));
    // Walking back stops at Tuesday 4 Jan, the first workday on or after the closed Monday start.
    EXPECT_EQ(cal.subtract_workdays(end, 100000), ymd(2000, 1, 4));
    // Ten million workdays from year 9000 would run past year 9999, so the call throws Error.
    EXPECT_THROW(cal.add_workdays(ymd(9000, 1, 1), 10'000'000), Error);
    EXPECT_THROW(WorkCalendar({}, {}).add_workdays(ymd(2025, 1, 1), 1), Error);
}

// A holiday on the last day of the calendar ends at END_OF_CALENDAR: counting, stepping and
// the runs of days off reach it, and only a step past it fails.
TEST(WorkCalendar, AHolidayOnTheLastDayOfTheCalendar) {
    const Date last = support::LAST_DATE;  // a Friday
    const Date end = support::END_OF_CALENDAR;
    // 31 Dec 9999 is a Friday, so the 30th is Thursday, the 29th Wednesday, the 28th Tuesday, the
    // 27th Monday and the 25th and 26th a weekend.
    WorkCalendar cal(MON_FRI, {{last, end, "Last"}, {ymd(9999, 12, 29), ymd(9999, 12, 30), ""}});
    EXPECT_FALSE(cal.is_workday(last));
    EXPECT_TRUE(cal.is_workday(ymd(9999, 12, 30)));
    EXPECT_EQ(cal.add_workdays(ymd(9999, 12, 28), 2), last);  // the 28th and the 30th
    EXPECT_EQ(cal.count_workdays(ymd(9999, 12, 27), end), 3);
    EXPECT_EQ(cal.subtract_workdays(end, 1), ymd(9999, 12, 30));
    EXPECT_EQ(cal.previous_workday(last), ymd(9999, 12, 30));
    // Counting the 30th and then needing a second workday after the closed 31st runs off the
    // calendar, and step_workdays reports this with a false result instead of throwing.
    EXPECT_FALSE(cal.step_workdays(ymd(9999, 12, 30), 2));
    EXPECT_THROW(cal.add_workdays(last, 1), Error);
    EXPECT_THROW(cal.next_workday(last), Error);
    // Monday 20 to Friday 24 and the 27th and 28th work, which splits the days off into three
    // runs.
    std::vector<Holiday> runs = cal.days_off(ymd(9999, 12, 20), end);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, ymd(9999, 12, 25));  // the weekend
    EXPECT_EQ(runs[1].first, ymd(9999, 12, 29));
    EXPECT_EQ(runs[1].end, ymd(9999, 12, 30));
    EXPECT_EQ(runs[2].first, last);
    EXPECT_EQ(runs[2].end, end);
    EXPECT_EQ(runs[2].name, "Last");
}

// The rules as written, one day at a time: what the fast arithmetic must agree with.
struct DayWalk {
    const WorkCalendar& cal;
    // Kept as given, unmerged, so works tests every range, each with its end day excluded.
    std::vector<Holiday> holidays;
    std::array<bool, 7> workdays;

    bool works(const Date& d) const {
        if (!workdays[support::weekday_monday0(d)])
            return false;
        for (const Holiday& h : holidays) {
            if (h.first <= d && d < h.end)
                return false;
        }
        return true;
    }
    // Counts d before moving on, so the result is the day after the n-th workday. The loop ends
    // only if some weekday works.
    Date add(Date d, long n) const {
        while (n > 0) {
            n -= works(d) ? 1 : 0;
            d = support::add_days(d, 1);
        }
        return d;
    }
    // Moves back before testing, so the start day is not counted and the result is the n-th
    // workday itself.
    Date subtract(Date d, long n) const {
        while (n > 0) {
            d = support::add_days(d, -1);
            n -= works(d) ? 1 : 0;
        }
        return d;
    }
    // Counts from `from` up to but not including `to`; the result is 0 when `to` is not after
    // `from`.
    long count(Date from, const Date& to) const {
        long c = 0;
        for (; from < to; from = support::add_days(from, 1))
            c += works(from) ? 1 : 0;
        return c;
    }
};

TEST(WorkCalendar, AgreesWithADayByDayWalk) {
    // A fixed seed makes all 300 rounds repeat identically.
    std::mt19937 random(20251225);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Date base = ymd(2024, 6, 1);
    for (int round = 0; round < 300; ++round) {
        std::array<bool, 7> workdays{};
        // Each weekday works with chance 3 in 4, and the pattern is redrawn until at least one day
        // works; with none, the walk's loops would never end.
        do {
            for (bool& w : workdays)
                w = pick(0, 3) != 0;
        } while (std::find(workdays.begin(), workdays.end(), true) == workdays.end());
        std::vector<Holiday> holidays;
        // Up to 12 holidays, each 0 to 12 days long; a zero-length one has end equal to first and
        // covers no day.
        for (int k = pick(0, 12); k > 0; --k) {
            Date first = support::add_days(base, pick(-60, 200));
            holidays.push_back({first, support::add_days(first, pick(0, 12)), ""});
        }
        WorkCalendar cal(workdays, holidays);
        DayWalk walk{cal, holidays, workdays};
        for (int probe = 0; probe < 20; ++probe) {
            // Probe days reach 30 days beyond the window the holidays can occupy, so some fall
            // outside every holiday.
            Date d = support::add_days(base, pick(-90, 240));
            long n = pick(0, 40);
            Date other = support::add_days(base, pick(-90, 240));
            std::string at = support::iso_date(d) + " n=" + std::to_string(n);
            ASSERT_EQ(cal.is_workday(d), walk.works(d)) << at;
            ASSERT_EQ(cal.add_workdays(d, n), walk.add(d, n)) << at;
            ASSERT_EQ(cal.subtract_workdays(d, n), walk.subtract(d, n)) << at;
            ASSERT_EQ(cal.add_workdays(d, -n), walk.subtract(d, n)) << at;
            // The walk only counts forward, so a reversed range is counted forward and then
            // negated.
            long expected = other < d ? -walk.count(other, d) : walk.count(d, other);
            ASSERT_EQ(cal.count_workdays(d, other), expected) << at;
            Date next = d;
            while (!walk.works(next))
                next = support::add_days(next, 1);
            ASSERT_EQ(cal.next_workday(d), next) << at;
            Date previous = d;
            while (!walk.works(previous))
                previous = support::add_days(previous, -1);
            ASSERT_EQ(cal.previous_workday(d), previous) << at;
        }
    }
}

}  // namespace
}  // namespace quorvane::schedule
