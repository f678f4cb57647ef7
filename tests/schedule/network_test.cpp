/*
 * Checks the scheduler's link network: the four link kinds with lags in days and working days,
 * moves onto working days, parents' links, not_before, deadlines and negative float, the failure
 * messages, and agreement with a slow reference scheduler on random plans. Most tests read a JSON
 * plan with read, which swaps in the office calendar. They then compare row strings of early
 * dates, late dates, floats and the critical flag against values worked by hand. The random test
 * writes each generated Spec list as JSON in a shuffled order and schedules it. It then checks
 * every task against relax, which sweeps all links forward until no start moves and then backward
 * until no late finish moves. End dates in these expectations are the day after the last worked
 * day: a two-working-day task starting Monday 13th ends Wednesday 15th.
 */
#include "schedule/network.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "errors.hpp"
#include "parser/planning_keys.hpp"
#include "plan_helpers.hpp"
#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::schedule {
namespace {

using quorvane::testing::error_of;
using quorvane::testing::ymd;

// Monday to Friday, with New Year's Day 2025 off.
WorkCalendar office() {
    // Seven flags from Monday to Sunday, the first five working. The holiday's end is the day
    // after, so only 1 January is off. That is why three working days from Monday 30 December end
    // on Friday 3 January in the worked example.
    return WorkCalendar({true, true, true, true, true, false, false},
                        {Holiday{ymd(2025, 1, 1), ymd(2025, 1, 2), "New Year"}});
}

// A plan read from JSON and given `calendar`, whatever calendar it names.
ChartConfig read_plan(const Json& json, const WorkCalendar& calendar) {
    // The calendar is replaced after parsing, so a plan's own calendar key never reaches the
    // scheduler here; the workdays and holidays are taken from the WorkCalendar.
    ChartConfig config = parse_chart(json);
    config.calendar = WorkingCalendar{calendar.workdays(), calendar.holidays()};
    return config;
}

// Defaults to the office calendar; tests needing another calendar pass WorkCalendar() instead.
ChartConfig read(const std::string& json, const WorkCalendar& calendar = office()) {
    return read_plan(support::parse_json_text(json), calendar);
}

// A task's derived facts, its plan scheduled anew.
const ScheduledTask& D(const ChartConfig& config, const Task& task) {
    return quorvane::testing::dates_of(config, task);
}

// An absent date prints as a dash, which is how rows show a task with no late dates or no start.
std::string iso(const std::optional<Date>& d) {
    return d ? support::iso_date(*d) : "-";
}

// Searches the whole task tree depth first, subtasks included. The last task with the name wins,
// and the result is null when none has it, so row needs the name to exist.
const Task* named(const ChartConfig& config, const std::string& name) {
    const Task* found = nullptr;
    // The generic lambda receives itself as self so that it can recurse, since a lambda cannot
    // name its own variable inside its body.
    auto walk = [&](auto& self, const std::vector<Task>& tasks) -> void {
        for (const Task& t : tasks) {
            if (t.name == name)
                found = &t;
            self(self, t.children);
        }
    };
    walk(walk, config.tasks);
    return found;
}

// "start end | late start late finish | total free critical" of one task.
std::string row(const ChartConfig& config, const std::string& name) {
    const ScheduledTask& t = D(config, *named(config, name));
    const TaskAnalysis& a = t.analysis;
    // Floats are optional counts; a missing one prints as a dash like a missing date.
    auto number = [](const std::optional<long>& n) { return n ? std::to_string(*n) : "-"; };
    return iso(t.effective_start) + " " + iso(t.effective_end) + " | " + iso(a.late_start) + " " +
           iso(a.late_finish) + " | " + number(a.total_float) + " " + number(a.free_float) + " " +
           (a.critical ? "critical" : "-");
}

// A starts Monday 30 December, and its three working days are the 30th, the 31st and 2 January,
// the holiday skipped. B then works Friday 3rd and Monday 6th. C starts one working day after A's
// start, on the 31st, and runs five calendar days. D must finish with B on the 7th, so its one
// working day is Monday 6th. The lower-case ff is read as a finish-to-finish link.
const char* const WORKED_EXAMPLE = R"({"tasks": [
    {"id": "A", "name": "A", "start": "2024-12-30", "duration": "3wd"},
    {"id": "B", "name": "B", "after": ["A"], "duration": "2wd"},
    {"id": "C", "name": "C", "after": [{"task": "A", "type": "SS", "lag": "1wd"}], "duration": "5d"},
    {"id": "D", "name": "D", "after": [{"task": "B", "type": "ff"}], "duration": "1wd"},
    {"id": "M", "name": "M", "milestone": true, "after": ["B", "D"]}]})";

TEST(Network, WorkedExample) {
    ChartConfig config = read(WORKED_EXAMPLE);
    EXPECT_EQ(row(config, "A"), "2024-12-30 2025-01-03 | 2024-12-30 2025-01-03 | 0 0 critical");
    EXPECT_EQ(row(config, "B"), "2025-01-03 2025-01-07 | 2025-01-03 2025-01-07 | 0 0 critical");
    // C has no successor, so its late finish is the project end of 7 January and its late start is
    // 2 January. Between its early start on the 31st and the 2nd lies one working day, the holiday
    // excluded, giving a float of 1.
    EXPECT_EQ(row(config, "C"), "2024-12-31 2025-01-05 | 2025-01-02 2025-01-07 | 1 1 -");
    EXPECT_EQ(row(config, "D"), "2025-01-06 2025-01-07 | 2025-01-06 2025-01-07 | 0 0 critical");
    EXPECT_EQ(row(config, "M"), "2025-01-07 2025-01-07 | 2025-01-07 2025-01-07 | 0 0 critical");
    // The analysis' early dates are the scheduled ones.
    const ScheduledTask& c = D(config, *named(config, "C"));
    EXPECT_EQ(iso(c.analysis.early_start), "2024-12-31");
    EXPECT_EQ(iso(c.analysis.early_finish), "2025-01-05");
    // The keys stay in the fields as read.
    EXPECT_EQ(named(config, "D")->fields.dump(), R"({"after":[{"task":"B","type":"ff"}]})");
}

// P runs Monday 2025-01-06 up to Monday 2025-01-13 (7d); S follows it by one link.
TEST(Network, EachLinkKindWithLagsInDaysAndWorkingDays) {
    // One link from P to S: its type and lag, S's duration, and S's expected start and end.
    struct Case {
        const char* type;
        const char* lag;
        const char* duration;
        const char* start;
        const char* end;
    };
    // Lags count from P's start, Monday 6th, or from its end, Monday 13th. Working-day counts step
    // over weekends: six working days from Monday 13th land on Tuesday 21st. Finish links count
    // back from the link date: two working days back from Monday 13th give Thursday 9th. Those two
    // days end on Saturday 11th, with no working day before the 13th left over.
    const Case cases[] = {
        {"FS", "0d", "2wd", "2025-01-13", "2025-01-15"},
        {"FS", "6d", "2wd", "2025-01-20", "2025-01-22"},  // Sunday moves to Monday
        {"FS", "6wd", "2wd", "2025-01-21", "2025-01-23"},
        {"FS", "-1d", "2wd", "2025-01-13", "2025-01-15"},  // Sunday moves to Monday
        {"FS", "-1wd", "2wd", "2025-01-10", "2025-01-14"},
        {"SS", "6d", "2wd", "2025-01-13", "2025-01-15"},
        {"SS", "+6wd", "2wd", "2025-01-14", "2025-01-16"},
        {"SS", "-2d", "2wd", "2025-01-06", "2025-01-08"},  // Saturday moves to Monday
        {"SS", "-2wd", "2wd", "2025-01-02", "2025-01-04"},
        {"FF", "0", "2wd", "2025-01-09", "2025-01-11"},
        {"FF", "1wd", "2wd", "2025-01-10", "2025-01-14"},
        {"FF", "-1d", "2wd", "2025-01-09", "2025-01-11"},
        {"FF", "-1wd", "2wd", "2025-01-08", "2025-01-10"},
        {"FF", "0d", "3d", "2025-01-10", "2025-01-13"},
        {"FF", "1d", "3d", "2025-01-11", "2025-01-14"},  // elapsed: starts on Saturday
        {"FS", "6d", "3d", "2025-01-19", "2025-01-22"},  // elapsed: starts on Sunday
        {"SF", "0d", "2wd", "2025-01-02", "2025-01-04"},
        {"SF", "3wd", "2wd", "2025-01-07", "2025-01-09"},
        {"SF", "-1wd", "2wd", "2024-12-31", "2025-01-03"},  // over the holiday
        {"SF", "-1d", "2wd", "2025-01-02", "2025-01-04"},
    };
    // The plan is spliced together from text, so each case's type, lag and duration go in exactly
    // as written, including "+6wd" and the bare "0".
    for (const Case& c : cases) {
        std::string json = std::string(R"({"tasks": [
            {"id": "p", "name": "P", "start": "2025-01-06", "duration": "7d"},
            {"name": "S", "duration": ")") +
                           c.duration + R"(", "after": [{"task": "p", "type": ")" + c.type +
                           R"(", "lag": ")" + c.lag + R"("}]}]})";
        ChartConfig config = read(json);
        // S has no id, so it is reached by its place, second in the list.
        const ScheduledTask& s = D(config, config.tasks[1]);
        std::string label = std::string(c.type) + " " + c.lag + " " + c.duration;
        // S's own start and end are compared; the label names the case that failed.
        EXPECT_EQ(iso(s.start), c.start) << label;
        EXPECT_EQ(iso(s.end), c.end) << label;
    }
}

// Lag texts allow a sign, inner spaces and unit words. A week turns into seven days, and a bare
// number, whether JSON or text, means days.
TEST(Network, LagsReadAsSignedDurations) {
    struct Case {
        Json lag;
        DurationUnit unit;
        long count;
    };
    const Case cases[] = {
        {"-2d", DurationUnit::days, -2},
        {"+3wd", DurationUnit::workdays, 3},
        {" - 1 w ", DurationUnit::days, -7},
        {"2M", DurationUnit::months, 2},
        {-4, DurationUnit::days, -4},
        {"0", DurationUnit::days, 0},
        {"-1 Workday", DurationUnit::workdays, -1},
    };
    for (const Case& c : cases) {
        Duration d = reading::read_lag(c.lag);
        EXPECT_EQ(d.unit, c.unit) << c.lag.dump();
        EXPECT_EQ(d.count, c.count) << c.lag.dump();
    }
    // A doubled sign, an unknown unit, a fraction, a boolean and a lone sign each throw Error.
    for (Json bad : {Json("--2d"), Json("2x"), Json(1.5), Json(true), Json("+")})
        EXPECT_THROW(reading::read_lag(bad), Error) << bad.dump();
}

// Working days begin on a working day; milestones and durations in calendar days (elapsed
// time, like a concrete cure) keep the link date.
TEST(Network, OnlyWorkingDayDurationsMoveToAWorkingDay) {
    // A ends on Saturday 2025-01-11.
    ChartConfig config = read(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "5wd"},
        {"name": "M", "milestone": true, "after": ["a"]},
        {"name": "N", "after": ["a"], "duration": "1wd"},
        {"name": "L", "milestone": true, "after": [{"task": "a", "lag": "1d"}]},
        {"id": "cure", "name": "Cure", "after": ["a"], "duration": "3d"},
        {"name": "Frame", "after": ["cure"], "duration": "2wd"},
        {"name": "Month", "after": ["a"], "duration": "1m"}]})");
    // Five working days from Monday 6th end on Saturday 11th, the day after Friday's work.
    EXPECT_EQ(iso(D(config, config.tasks[0]).end), "2025-01-11");
    EXPECT_EQ(iso(D(config, config.tasks[1]).milestone_day()), "2025-01-11");
    // N counts in working days, so it leaves the weekend and starts Monday 13th, while milestone M
    // stays on the Saturday.
    EXPECT_EQ(iso(D(config, config.tasks[2]).start), "2025-01-13");
    // A one-day lag puts L on Sunday 12th, and a milestone keeps that date.
    EXPECT_EQ(iso(D(config, config.tasks[3]).milestone_day()), "2025-01-12");
    // The first 21 characters of the row are the two early dates; the three-day cure runs from
    // Saturday 11th to Tuesday 14th across the weekend.
    EXPECT_EQ(row(config, "Cure").substr(0, 21), "2025-01-11 2025-01-14");
    // Frame follows the cure's end, a Tuesday, which is already a working day, so Frame does not
    // move.
    EXPECT_EQ(iso(D(config, *named(config, "Frame")).start), "2025-01-14");
    // A month is elapsed time too, so Month starts on the Saturday.
    EXPECT_EQ(iso(D(config, *named(config, "Month")).start), "2025-01-11");
}

// The deadline of the 8th sets B's late finish to the 9th, the day after it, so counting two
// working days back B must start Tuesday 7th. From the 7th to B's early start on the 13th are four
// working days, hence -4. A's late finish becomes the 7th, and its late start, five working days
// back past the holiday, is 30 December. C's fifteen days end on the 21st, the project end, so C
// has zero float.
TEST(Network, DeadlineGivesNegativeFloat) {
    ChartConfig config = read(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "5wd"},
        {"name": "B", "after": ["a"], "duration": "2wd", "deadline": "2025-01-08"},
        {"name": "C", "start": "2025-01-06", "duration": "15d"}]})");
    // B runs Monday 13th and Tuesday 14th but must be done by Wednesday 8th: four working
    // days late, and A with it.
    EXPECT_EQ(row(config, "B"), "2025-01-13 2025-01-15 | 2025-01-07 2025-01-09 | -4 -4 critical");
    EXPECT_EQ(row(config, "A"), "2025-01-06 2025-01-11 | 2024-12-30 2025-01-07 | -4 -4 critical");
    EXPECT_EQ(row(config, "C"), "2025-01-06 2025-01-21 | 2025-01-06 2025-01-21 | 0 0 critical");
    // The fields keep B's after and deadline keys as they were read.
    EXPECT_EQ(named(config, "B")->fields.dump(), R"({"after":["a"],"deadline":"2025-01-08"})");
}

// B keeps its given Thursday start although A runs to Saturday 11th. B's two working days end on
// the 11th, the same day as A's end, which makes it the project end. A's late finish is then B's
// late start, the 9th, and its late start is the 2nd. The two working days from the 2nd to the 6th
// make A's float -2.
TEST(Network, GivenStartIsKeptAndTheBrokenLinkShowsAsNegativeFloat) {
    ChartConfig config = read(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "5wd"},
        {"name": "B", "after": ["a"], "start": "2025-01-09", "duration": "2wd"}]})");
    EXPECT_EQ(row(config, "B"), "2025-01-09 2025-01-11 | 2025-01-09 2025-01-11 | 0 0 critical");
    EXPECT_EQ(row(config, "A"), "2025-01-06 2025-01-11 | 2025-01-02 2025-01-09 | -2 -2 critical");
}

// X's four days run to Friday 10th. P's link passes to Q1 through Q, which has no duration of its
// own, and to P1 alongside P1's own start-to-start link. P2, dated and without a duration, keeps
// its dates; P3, with neither, stays unscheduled.
TEST(Network, ParentsPassTheirLinksToDescendantsWithADuration) {
    ChartConfig config = read(R"({"tasks": [
        {"id": "x", "name": "X", "start": "2025-01-06", "duration": "4d"},
        {"id": "p", "name": "P", "after": ["x"], "children": [
            {"name": "Q", "children": [{"name": "Q1", "duration": "2wd"}]},
            {"name": "P1", "duration": "1wd", "after": [{"task": "x", "type": "SS"}]},
            {"name": "P2", "start": "2025-01-02", "end": "2025-01-03"},
            {"name": "P3"}]},
        {"name": "Y", "after": [{"task": "p", "lag": "1d"}], "duration": "1d"}]})");
    // Q1's two working days are Friday 10th and Monday 13th, so it ends on the 14th.
    EXPECT_EQ(iso(D(config, *named(config, "Q1")).start), "2025-01-10");
    EXPECT_EQ(iso(D(config, *named(config, "Q1")).end), "2025-01-14");
    EXPECT_EQ(iso(D(config, *named(config, "P1")).start),
              "2025-01-10");  // the parent's link as well
    EXPECT_EQ(iso(D(config, *named(config, "P2")).start), "2025-01-02");
    EXPECT_FALSE(D(config, *named(config, "P3")).start);
    const ScheduledTask& p = D(config, *named(config, "P"));
    EXPECT_FALSE(p.start);  // its dates come from its children
    EXPECT_EQ(iso(p.effective_start), "2025-01-02");
    EXPECT_EQ(iso(p.effective_end), "2025-01-14");
    // Y starts one calendar day after P's end on the 14th, a date P takes from Q1.
    EXPECT_EQ(iso(D(config, *named(config, "Y")).start), "2025-01-15");
    // The parent's successor bounds its children: Y needs P done by the 14th.
    EXPECT_EQ(row(config, "Q1"), "2025-01-10 2025-01-14 | 2025-01-10 2025-01-14 | 0 0 critical");
    // A parent dated by its children has their least float.
    EXPECT_EQ(row(config, "P"), "2025-01-02 2025-01-14 | 2025-01-10 2025-01-14 | 0 0 critical");
    // P2 can finish as late as P's late finish, the 14th. Its late start, the 13th, is seven
    // working days after its start on the 2nd.
    EXPECT_EQ(row(config, "P2"), "2025-01-02 2025-01-03 | 2025-01-13 2025-01-14 | 7 7 -");
}

// C has both after and not_before b, so not_before joins C's links as a second finish-to-start
// link marked from_not_before. C therefore sees B's Saturday end like any link and moves to
// Monday. D, with not_before alone, starts on the Saturday itself.
TEST(Network, NotBeforeBesideAfterIsOneMoreFinishToStartLink) {
    ChartConfig config = read(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "1d"},
        {"id": "b", "name": "B", "start": "2025-01-06", "duration": "5d"},
        {"name": "C", "after": ["a"], "not_before": "b", "duration": "1wd"},
        {"name": "D", "not_before": "b", "duration": "1wd"}]})");
    // C is linked: B ends on Saturday 11th, so C (in working days) starts on Monday. D keeps
    // not_before's rule: its predecessor's end, as it is.
    EXPECT_EQ(iso(D(config, config.tasks[2]).start), "2025-01-13");
    EXPECT_EQ(iso(D(config, config.tasks[3]).start), "2025-01-11");
    ASSERT_EQ(config.tasks[2].links.size(), 2u);
    EXPECT_TRUE(config.tasks[2].links[1].from_not_before);
}

// not_before alone keeps its one-pass order and its messages whatever links the rest of the
// plan has: each plan is scheduled as it is and with an unrelated linked pair added.
TEST(Network, NotBeforeIgnoresUnrelatedLinks) {
    // Each entry is the inside of a tasks array, so the unrelated pair can be appended after a
    // comma.
    const char* plans[] = {
        // A chain written backwards.
        R"({"id": "c", "name": "C", "not_before": "b", "duration": "1w"},
           {"id": "b", "name": "B", "not_before": "a", "duration": "5d"},
           {"id": "a", "name": "A", "start": "2024-01-01", "duration": "10d"})",
        // T starts on P's end as it stands when T's turn comes, and keeps it.
        R"({"name": "T", "not_before": "p", "duration": "2d"},
           {"id": "p", "name": "P", "children": [
               {"id": "a", "name": "A", "start": "2024-01-05", "end": "2024-01-10"},
               {"name": "B", "not_before": "a", "duration": "5d"}]})",
        // A subtask after its own parent, whose end is given.
        R"({"id": "p", "name": "P", "start": "2024-01-01", "end": "2024-01-20", "children": [
               {"name": "C", "not_before": "p", "duration": "2d"}]})",
        // Tasks with starts that name each other: never looked up, never a loop.
        R"({"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-03", "not_before": "b"},
           {"id": "b", "name": "B", "start": "2024-01-02", "end": "2024-01-04", "not_before": "a"},
           {"name": "C", "start": "2024-01-02", "end": "2024-01-04", "not_before": "zz"})",
        R"({"id": "a", "name": "A", "start": "2024-01-01", "duration": "1d"},
           {"name": "B", "not_before": "zz", "duration": "1d"})",
        R"({"id": "b", "name": "B", "not_before": "c", "duration": "1d"},
           {"id": "c", "name": "C", "not_before": "b", "duration": "1d"})",
        R"({"id": "p", "name": "P"}, {"name": "B", "not_before": "p", "duration": "1d"})",
        R"({"id": "a", "name": "A", "start": "2024-01-01", "duration": "1d"},
           {"name": "B", "not_before": "a", "duration": "1q"})",
    };
    // No plan above uses the ids x or Y's name, so linking them may change nothing but their own
    // dates.
    const std::string unrelated =
        R"(, {"id": "x", "name": "X", "start": "2024-03-04", "duration": "2d"},
             {"name": "Y", "after": ["x"], "duration": "1d"})";
    // The dates of every task but the added ones, or the failure.
    auto outcome = [](const std::string& tasks) {
        const std::string json = R"({"tasks": [)" + tasks + "]}";
        // testing::failure yields "(parsed)" when the plan reads without error. Any other text is
        // the error itself, returned so that failing plans compare by their message.
        std::string message = testing::failure(json);
        if (message != "(parsed)")
            return message;
        ChartConfig config = testing::parse(json);
        const Schedule& schedule = testing::schedule_of(config);
        std::string dates;
        // schedule.tasks and schedule.plan_tasks run in step, so the same index gives a task's
        // dates and its name.
        for (std::size_t i = 0; i < schedule.tasks.size(); ++i) {
            const std::string& name = schedule.plan_tasks[i]->name;
            if (name != "X" && name != "Y") {
                dates += name + " " + iso(schedule.tasks[i].effective_start) + " " +
                         iso(schedule.tasks[i].effective_end) + "; ";
            }
        }
        return dates;
    };
    for (const char* plan : plans) {
        SCOPED_TRACE(plan);
        // Adding the linked pair must leave every other date, and any message, as it was.
        EXPECT_EQ(outcome(plan), outcome(plan + unrelated));
    }
    // Under a parent with after, the links place a not_before task: no earlier than the
    // parent's predecessor ends.
    EXPECT_EQ(outcome(R"({"id": "a", "name": "A", "start": "2024-01-01", "duration": "1d"},
                         {"id": "x", "name": "L", "start": "2024-01-01", "duration": "9d"},
                         {"name": "P", "after": ["x"], "children": [
                             {"name": "C", "not_before": "a", "duration": "1d"}]})"),
              "A 2024-01-01 2024-01-02; L 2024-01-01 2024-01-10; P 2024-01-10 2024-01-11; "
              "C 2024-01-10 2024-01-11; ");
    // T is listed before P, so when T's turn comes P's end is still A's end, the 10th. B later
    // stretches P to the 15th, but T keeps the 10th.
    EXPECT_EQ(outcome(plans[1]),
              "T 2024-01-10 2024-01-12; P 2024-01-05 2024-01-15; A 2024-01-05 2024-01-10; "
              "B 2024-01-10 2024-01-15; ");
    // An id that matches no task fails with not_before's own message, not with after's unknown-id
    // text.
    EXPECT_EQ(outcome(plans[4]), "not_before references unknown id: 'zz'");
    EXPECT_EQ(outcome(plans[5]),
              "Could not resolve not_before='c' for task 'B'. Check for circular references.");
}

// Each message names the key and the task first. Cycle paths run from each task to the one that
// follows it and close on the starting task: in the second case, B follows A, C follows B and A
// follows C.
TEST(Network, FailuresNameTheTaskAndTheKey) {
    struct Case {
        const char* tasks;
        const char* message;
    };
    // An id given as the number 7 does not match the text id "7", and a numeric id prints without
    // quotes. The last three cases name the key whose step leaves years 1 to 9999: a link's lag,
    // or the duration counted from a linked start.
    const Case cases[] = {
        {R"({"id": "a", "name": "A", "after": ["b"]}, {"id": "b", "name": "B", "after": ["a"]})",
         R"(after of task "A": dependency cycle: "A" -> "B" -> "A")"},
        {R"({"id": 1, "name": "A", "after": [3], "duration": "1d"},
            {"id": 2, "name": "B", "after": [1]}, {"id": 3, "name": "C", "after": [{"task": 2}]})",
         R"(after of task "A": dependency cycle: "A" -> "B" -> "C" -> "A")"},
        {R"({"id": "a", "name": "A", "after": ["a"]})",
         R"(after of task "A": dependency cycle: "A" -> "A")"},
        {R"({"id": "a", "name": "A", "not_before": "b", "after": []},
            {"id": "b", "name": "B", "after": ["c"]}, {"id": "c", "name": "C", "not_before": "a"})",
         R"(not_before of task "A": dependency cycle: "A" -> "C" -> "B" -> "A")"},
        {R"({"name": "Build", "after": ["desgn"]})",
         R"(after of task "Build": unknown id "desgn")"},
        {R"({"id": "7", "name": "A"}, {"name": "B", "after": [7]})",
         R"(after of task "B": unknown id 7)"},
        {R"({"name": "B", "after": "a"})",
         R"(after of task "B": must be a list of ids or links, not a text)"},
        {R"({"name": "B", "after": [["a"]]})",
         R"(after of task "B": after[0] must be an id or an object with "task", not an array)"},
        {R"({"name": "B", "after": [{"type": "FS"}]})",
         R"(after of task "B": after[0] has no "task")"},
        {R"({"name": "B", "after": [{"task": true}]})",
         R"(after of task "B": after[0] task must be an id (a text or a number), not a boolean)"},
        {R"({"id": "a", "name": "A"}, {"name": "B", "after": ["a", {"task": "a", "type": "XS"}]})",
         R"(after of task "B": after[1] has an unknown link type "XS" (use FS, SS, FF or SF))"},
        {R"({"id": "a", "name": "A"}, {"name": "B", "after": [{"task": "a", "lag": "2x"}]})",
         R"(after of task "B": after[0] has a bad lag "2x" (use a duration with an optional sign, such as "2d", "-1wd" or "1w"))"},
        {R"({"name": "B", "deadline": "2025-02-30"})",
         R"(deadline of task "B": date '2025-02-30' is not a valid date: day is out of range for month)"},
        {R"({"id": "p", "name": "P", "children": [{"name": "C", "after": ["p"]}]})",
         R"(after of task "C": "P" is one of its parent tasks)"},
        {R"({"name": "P", "after": ["c"], "children": [{"id": "c", "name": "C"}]})",
         R"(after of task "P": "C" is one of its subtasks)"},
        {R"({"id": "a", "name": "A"}, {"name": "B", "after": ["a"], "not_before": ["a", "b"]})",
         R"(not_before of task "B": a list is not an id; list several predecessors in "after")"},
        // Dates the links push out of the calendar's years.
        {R"({"id": "a", "name": "A", "start": "2025-01-06", "duration": "2d"},
            {"name": "B", "after": [{"task": "a", "lag": "1000000000d"}], "duration": "2d"})",
         R"(after of task "B": date value out of range (year 29404 is outside 1 to 9999))"},
        {R"({"id": "a", "name": "A", "start": "0001-01-01", "duration": "2d"},
            {"name": "B", "after": [{"task": "a", "type": "SS", "lag": "-3d"}], "duration": "2d"})",
         R"(after of task "B": date value out of range (year 0 is outside 1 to 9999))"},
        {R"({"id": "a", "name": "A", "start": "9999-12-28", "duration": "2d"},
            {"name": "B", "after": ["a"], "duration": "3wd"})",
         R"(duration of task "B": date value out of range (year 10000 is outside 1 to 9999))"},
    };
    for (const Case& c : cases) {
        // Reading happens inside the lambda, so errors raised while parsing and while scheduling
        // both reach error_of.
        std::string message =
            error_of([&] { schedule_plan(read(std::string(R"({"tasks": [)") + c.tasks + "]}")); });
        EXPECT_EQ(message, c.message);
    }
}

// Each Ti follows T(i+1) modulo n, closing one cycle through all 50 000 tasks. The message keeps a
// few tasks from each end of the path, an ellipsis between them, and the count.
TEST(Network, ALongCycleShowsItsEndsAndCount) {
    Json tasks = Json::array();
    const int n = 50000;
    for (int i = 0; i < n; ++i) {
        tasks.push_back(
            {{"id", i}, {"name", "T" + std::to_string(i)}, {"after", Json::array({(i + 1) % n})}});
    }
    // The plan is built as a Json value in code rather than as text, which keeps a plan of this
    // size cheap to make.
    std::string message = error_of([&] { schedule_plan(read_plan({{"tasks", tasks}}, office())); });
    EXPECT_EQ(
        message,
        R"(after of task "T0": dependency cycle: "T0" -> "T49999" -> "T49998" -> "T49997" -> )"
        R"("T49996" -> … -> "T5" -> "T4" -> "T3" -> "T2" -> "T1" -> "T0" (50000 tasks))");
}

TEST(Network, LateDatesBeforeTheFirstYearLeaveOnlyThoseTasksWithoutAnalysis) {
    // Given starts break the not_before links: A's and B's late dates run back past year 1;
    // C, whose late dates do not, keeps its analysis.
    ChartConfig config = read(R"({"tasks": [
        {"id": "a", "name": "A", "start": "0001-01-01", "end": "0001-12-31"},
        {"id": "b", "name": "B", "not_before": "a", "start": "0001-01-01", "end": "0001-12-31"},
        {"name": "C", "not_before": "b", "start": "0001-01-01", "end": "0001-12-31"}]})",
                              WorkCalendar());
    // A and B have no late dates, floats or critical flag, all shown as dashes.
    EXPECT_EQ(row(config, "A"), "0001-01-01 0001-12-31 | - - | - - -");
    EXPECT_EQ(row(config, "B"), "0001-01-01 0001-12-31 | - - | - - -");
    EXPECT_EQ(row(config, "C"), "0001-01-01 0001-12-31 | 0001-01-01 0001-12-31 | 0 0 critical");
    // The late_before_first_day flag records why A's analysis is missing, and it stays false for
    // C.
    EXPECT_TRUE(D(config, config.tasks[0]).analysis.late_before_first_day);
    EXPECT_FALSE(D(config, config.tasks[2]).analysis.late_before_first_day);
}

// Rows worked out by hand for the cases the random networks below do not draw: parents'
// links, years, the calendar's first year and links past a task's own end.
TEST(Network, ParentsMonthsAndTheFirstYear) {
    // The office flag picks the calendar: the office one by default, and WorkCalendar() where a
    // case sets it false.
    struct Case {
        const char* tasks;
        std::vector<std::pair<const char*, const char*>> rows;
        bool office = true;
    };
    // In the first case, U's twenty working days from Monday 6 January end on Saturday 1 February,
    // the project end. U binds only A1, the child that starts G. A2 may therefore start as late as
    // 31 January, eighteen working days after its early start on the 7th.
    const Case cases[] = {
        // A start-to-start link from a parent bounds the child that starts it, and no other.
        {R"({"id": "g", "name": "G", "children": [
                {"name": "A1", "start": "2025-01-06", "duration": "1wd"},
                {"name": "A2", "start": "2025-01-07", "duration": "1wd"}]},
            {"name": "U", "after": [{"task": "g", "type": "SS"}], "duration": "20wd"})",
         {{"A1", "2025-01-06 2025-01-07 | 2025-01-06 2025-01-07 | 0 0 critical"},
          {"A2", "2025-01-07 2025-01-08 | 2025-01-31 2025-02-01 | 18 18 -"},
          {"G", "2025-01-06 2025-01-08 | 2025-01-06 2025-02-01 | 0 0 critical"},
          {"U", "2025-01-06 2025-02-01 | 2025-01-06 2025-02-01 | 0 0 critical"}}},
        // The same from a start-to-finish link.
        {R"({"id": "g", "name": "G", "children": [
                {"name": "A1", "start": "2025-01-06", "duration": "1wd"},
                {"name": "A2", "start": "2025-01-07", "duration": "1wd"}]},
            {"name": "U", "after": [{"task": "g", "type": "SF", "lag": "20wd"}], "duration": "20wd"})",
         {{"A1", "2025-01-06 2025-01-07 | 2025-01-06 2025-01-07 | 0 0 critical"},
          {"A2", "2025-01-07 2025-01-08 | 2025-01-31 2025-02-01 | 18 18 -"}}},
        // A link into a parent reads the children it placed: C's given start is no part of it.
        {R"({"id": "x", "name": "X", "start": "2025-01-06", "duration": "3wd"},
            {"name": "P", "after": ["x"], "children": [
                {"name": "C", "start": "2025-01-07", "duration": "1wd"},
                {"name": "D", "duration": "2wd"}]})",
         {{"X", "2025-01-06 2025-01-09 | 2025-01-06 2025-01-09 | 0 0 critical"},
          {"D", "2025-01-09 2025-01-11 | 2025-01-09 2025-01-11 | 0 0 critical"},
          {"C", "2025-01-07 2025-01-08 | 2025-01-10 2025-01-11 | 3 3 -"}}},
        // ... and when no child took the link, the parent's own start breaks it.
        {R"({"id": "x", "name": "X", "start": "2025-01-06", "duration": "3wd"},
            {"name": "P", "after": ["x"], "children": [
                {"name": "C", "start": "2025-01-07", "duration": "1wd"}]})",
         {{"X", "2025-01-06 2025-01-09 | 2025-01-03 2025-01-08 | -1 -2 critical"}}},
        // A finish-to-finish link and a month: the earliest start whose month reaches the
        // link date (28 February to 28 March falls short; 1 March runs to 1 April).
        {R"({"id": "p", "name": "P", "start": "2025-03-01", "end": "2025-03-31"},
            {"name": "S", "after": [{"task": "p", "type": "FF"}], "duration": "1m"})",
         {{"S", "2025-03-01 2025-04-01 | 2025-03-01 2025-04-01 | 0 0 critical"},
          {"P", "2025-03-01 2025-03-31 | 2025-03-02 2025-04-01 | 1 1 -"}},
         false},
        {R"({"id": "p", "name": "P", "start": "2023-03-01", "end": "2024-02-29"},
            {"name": "S", "after": [{"task": "p", "type": "FF"}], "duration": "1y"})",
         {{"S", "2023-03-01 2024-03-01 | 2023-03-01 2024-03-01 | 0 0 critical"}},
         false},
        // A deadline in year 1: that task loses its late dates, the rest keep theirs.
        {R"({"id": "a", "name": "A", "start": "2025-01-06", "duration": "2d", "deadline": "0001-01-01"},
            {"name": "B", "after": ["a"], "duration": "2d"},
            {"name": "C", "start": "2025-01-06", "duration": "9d"})",
         {{"A", "2025-01-06 2025-01-08 | - - | - - -"},
          {"B", "2025-01-08 2025-01-10 | 2025-01-13 2025-01-15 | 5 5 -"},
          {"C", "2025-01-06 2025-01-15 | 2025-01-06 2025-01-15 | 0 0 critical"}},
         false},
        // Links that start a task past the end it gives: its late dates fall together.
        {R"({"id": "a", "name": "A", "start": "2025-01-06", "duration": "5d"},
            {"name": "B", "after": ["a"], "end": "2025-01-08"})",
         {{"B", "2025-01-11 2025-01-08 | 2025-01-11 2025-01-11 | 0 0 critical"}},
         false},
        // A lead that would start the predecessor's late dates before year 1.
        {R"({"id": "a", "name": "A", "start": "0001-01-03", "duration": "2d"},
            {"name": "B", "start": "0001-01-01", "duration": "1d", "after": [{"task": "a", "lag": "10d"}]},
            {"name": "C", "start": "0001-01-01", "duration": "9d"})",
         {{"A", "0001-01-03 0001-01-05 | - - | - - -"},
          {"B", "0001-01-01 0001-01-02 | 0001-01-09 0001-01-10 | 8 8 -"}},
         false},
    };
    // The tasks are wrapped into a plan and read with the calendar the case asks for.
    for (const Case& c : cases) {
        ChartConfig config = read(std::string(R"({"tasks": [)") + c.tasks + "]}",
                                  c.office ? office() : WorkCalendar());
        for (const auto& [name, expected] : c.rows)
            EXPECT_EQ(row(config, name), expected) << c.tasks;
    }
}

// ---- Random networks against a slow scheduler that relaxes every link until nothing moves.

struct Spec {
    // A task for the random test as the reference scheduler sees it; its links name predecessors
    // by index into the spec list.
    std::string id;
    std::optional<Date> start;
    // One calendar day unless set; milestones keep this value, but relax gives them no length.
    Duration duration{DurationUnit::days, 1};
    bool milestone = false;
    std::optional<Date> deadline;
    struct In {
        // Always lower than the spec's own index in the random test, so its networks have no
        // cycles.
        int pred;
        LinkType type;
        Duration lag;
    };
    std::vector<In> links;
};

// Negates the count and keeps the unit, for counting back by a lag or a duration.
Duration minus(const Duration& d) {
    return {d.unit, -d.count};
}

// Working days go through the calendar, forward or back by the count's sign; months go through
// add_months; anything else counts calendar days.
Date move(const Date& d, const Duration& by, const WorkCalendar& cal) {
    if (by.unit == DurationUnit::workdays)
        return by.count >= 0 ? cal.add_workdays(d, by.count) : cal.subtract_workdays(d, -by.count);
    if (by.unit == DurationUnit::months)
        return support::add_months(d, by.count);
    return support::add_days(d, by.count);
}

// The start from which `duration` ends at `end` or later: for months, found by trying each day
// in turn, so that it owes nothing to the scheduler's own rule.
Date start_for_end(const Date& end, const Duration& duration, const WorkCalendar& cal) {
    // Units other than months are simply counted back from the end.
    if (duration.unit != DurationUnit::months)
        return move(end, minus(duration), cal);
    // Thirty-one days per month plus one spare month lies before any start that reaches the end,
    // so the search starts early enough. For one month ending 1 April 2025, it passes 28 February,
    // whose month ends 28 March, and stops at 1 March.
    Date s = support::add_days(end, -31 * (duration.count + 1));
    while (support::add_months(s, duration.count) < end)
        s = support::add_days(s, 1);
    return s;
}

// Early start, early finish, late start and late finish, indexed like the specs.
struct Slow {
    std::vector<Date> es, ef, ls, lf;
};

// Computes the same dates as the scheduler by plain fixed-point iteration, with no ordering of the
// network. A forward loop settles the early starts, then a backward loop settles the late
// finishes, each repeated until a whole sweep changes nothing.
Slow relax(const std::vector<Spec>& specs, const WorkCalendar& cal) {
    const std::size_t n = specs.size();
    Slow s;
    std::vector<std::optional<Date>> start(n);
    // A milestone finishes where it starts; start[i] must be set before this is called.
    auto finish_of = [&](std::size_t i) {
        return specs[i].milestone ? *start[i] : move(*start[i], specs[i].duration, cal);
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < n; ++i) {
            // A given start ignores the links; it counts as a move only the first time it is set.
            if (specs[i].start) {
                moved = moved || !start[i];
                start[i] = specs[i].start;
                continue;
            }
            std::optional<Date> best;
            for (const auto& in : specs[i].links) {
                // Predecessors not yet placed are skipped in this sweep. With the random specs,
                // whose predecessors have lower indices, the first sweep already places them.
                if (!start[in.pred])
                    continue;
                Date ps = *start[in.pred];
                Date pf = finish_of(in.pred);
                Date d{};
                switch (in.type) {
                    case LinkType::finish_start:
                        d = move(pf, in.lag, cal);
                        break;
                    case LinkType::start_start:
                        d = move(ps, in.lag, cal);
                        break;
                    case LinkType::finish_finish:
                        // Finish links give the date the task's end must reach, and start_for_end
                        // turns that date into a start.
                        d = start_for_end(move(pf, in.lag, cal), specs[i].duration, cal);
                        break;
                    case LinkType::start_finish:
                        d = start_for_end(move(ps, in.lag, cal), specs[i].duration, cal);
                        break;
                }
                // A milestone has no length, so a finish link puts it on the link date itself
                // rather than on a start counted back by its duration.
                if (specs[i].milestone &&
                    (in.type == LinkType::finish_finish || in.type == LinkType::start_finish))
                    d = move(in.type == LinkType::finish_finish ? pf : ps, in.lag, cal);
                // The latest of the link dates wins.
                if (!best || *best < d)
                    best = d;
            }
            if (!best)
                continue;
            // Only working-day durations move to the next working day; days, months and milestones
            // keep the link date.
            bool elapsed = specs[i].duration.unit != DurationUnit::workdays;
            Date d = specs[i].milestone || elapsed ? *best : cal.next_workday(*best);
            if (!start[i] || *start[i] != d) {
                start[i] = d;
                moved = true;
            }
        }
    }
    // The project end is the latest early finish.
    Date project = finish_of(0);
    for (std::size_t i = 0; i < n; ++i) {
        s.es.push_back(*start[i]);
        s.ef.push_back(finish_of(i));
        project = std::max(project, s.ef.back());
    }
    Duration zero{DurationUnit::days, 0};
    auto length = [&](std::size_t i) { return specs[i].milestone ? zero : specs[i].duration; };
    // Every late finish starts at the project end before the backward sweeps tighten it.
    s.lf.assign(n, project);
    s.ls.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        s.ls[i] = move(s.lf[i], minus(length(i)), cal);
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < n; ++i) {
            Date lf = project;
            // A deadline is the last day of work, so the late finish, which falls the day after
            // the last worked day, is the day after the deadline.
            if (specs[i].deadline)
                lf = std::min(lf, support::add_days(*specs[i].deadline, 1));
            // Scans every spec's links for those naming i as predecessor; this is slow, but it
            // needs no successor index.
            for (std::size_t j = 0; j < n; ++j) {
                for (const auto& in : specs[j].links) {
                    if (in.pred != static_cast<int>(i))
                        continue;
                    Date bound{};
                    switch (in.type) {
                        case LinkType::finish_start:
                            bound = move(s.ls[j], minus(in.lag), cal);
                            break;
                        case LinkType::finish_finish:
                            bound = move(s.lf[j], minus(in.lag), cal);
                            break;
                        case LinkType::start_start:
                            // A start link bounds i's latest start, and adding i's length turns
                            // that into a latest finish.
                            bound = move(move(s.ls[j], minus(in.lag), cal), length(i), cal);
                            break;
                        case LinkType::start_finish:
                            bound = move(move(s.lf[j], minus(in.lag), cal), length(i), cal);
                            break;
                    }
                    lf = std::min(lf, bound);
                }
            }
            // A tightened finish also moves the late start, and the change reaches i's
            // predecessors on the next sweep.
            if (lf != s.lf[i]) {
                s.lf[i] = lf;
                s.ls[i] = move(lf, minus(length(i)), cal);
                moved = true;
            }
        }
    }
    return s;
}

// Writes a duration in units the reader understands, so a lag of minus three days becomes "-3d".
std::string duration_text(const Duration& d) {
    return std::to_string(d.count) + (d.unit == DurationUnit::workdays ? "wd"
                                      : d.unit == DurationUnit::months ? "m"
                                                                       : "d");
}

TEST(Network, RandomNetworksAgreeWithRelaxationOverEveryLink) {
    std::mt19937 random(20250106);
    // A value from 0 to n - 1 drawn from the seeded generator, so every run builds the same
    // networks.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const WorkCalendar cal = office();
    const LinkType types[] = {LinkType::finish_start, LinkType::start_start,
                              LinkType::finish_finish, LinkType::start_finish};
    const char* type_names[] = {"FS", "SS", "FF", "SF"};
    for (int round = 0; round < 60; ++round) {
        // Each round has 2 to 26 tasks.
        const int n = 2 + pick(25);
        std::vector<Spec> specs(n);
        for (int i = 0; i < n; ++i) {
            Spec& s = specs[i];
            s.id = "t" + std::to_string(i);
            s.milestone = pick(8) == 0;
            // A quarter of the durations are one or two months; the rest are 1 to 6 days or
            // working days.
            s.duration =
                pick(4) == 0
                    ? Duration{DurationUnit::months, 1 + pick(2)}
                    : Duration{pick(2) ? DurationUnit::workdays : DurationUnit::days, 1 + pick(6)};
            // Task 0 always has a given start, and relax takes the first project end from its
            // finish.
            if (i == 0 || pick(5) == 0)
                s.start = support::add_days(ymd(2024, 12, 23), pick(20));
            // Task 0 has no links. The others get up to three, each to an earlier task, with lags
            // from -3 to +3 in days or working days.
            int links = i == 0 ? 0 : pick(4);
            for (int k = 0; k < links; ++k) {
                Duration lag{pick(2) ? DurationUnit::workdays : DurationUnit::days, pick(7) - 3};
                s.links.push_back({pick(i), types[pick(4)], lag});
            }
            // A task with neither a start nor links would have no dates, so such a task gets a
            // start.
            if (!s.start && s.links.empty())
                s.start = support::add_days(ymd(2024, 12, 23), pick(20));
            if (pick(6) == 0)
                s.deadline = support::add_days(ymd(2025, 1, 6), pick(20));
        }
        // Listed in a shuffled order, so that the file's order is no topological one.
        std::vector<int> listing(n);
        for (int i = 0; i < n; ++i)
            listing[i] = i;
        // The shuffle uses the same generator, so the listing order is reproducible too.
        std::shuffle(listing.begin(), listing.end(), random);
        Json tasks = Json::array();
        for (int i : listing) {
            const Spec& s = specs[i];
            Json t = {{"id", s.id}, {"name", s.id}};
            // Milestones are written without a duration, which relax does not use for them.
            if (s.milestone)
                t["milestone"] = true;
            else
                t["duration"] = duration_text(s.duration);
            if (s.start)
                t["start"] = support::iso_date(*s.start);
            if (s.deadline)
                t["deadline"] = support::iso_date(*s.deadline);
            Json after = Json::array();
            for (const auto& in : s.links) {
                // type_names is indexed by the enum's value, which relies on LinkType's values
                // running 0 to 3 in the order of types.
                after.push_back({{"task", specs[in.pred].id},
                                 {"type", type_names[static_cast<int>(in.type)]},
                                 {"lag", duration_text(in.lag)}});
            }
            if (!after.empty())
                t["after"] = after;
            tasks.push_back(t);
        }
        Json plan = {{"tasks", tasks}};
        ChartConfig config = read_plan(plan, cal);
        Schedule schedule = schedule_plan(config);
        Slow slow = relax(specs, cal);
        for (int k = 0; k < n; ++k) {
            int i = listing[k];
            // config.tasks follows the listing, so the k-th listed task is spec listing[k].
            const ScheduledTask& t = schedule.of(config.tasks[k]);
            std::string label = "round " + std::to_string(round) + " task " + config.tasks[k].name;
            ASSERT_EQ(iso(t.effective_start), iso(slow.es[i])) << label << plan.dump();
            ASSERT_EQ(iso(t.effective_end), iso(slow.ef[i])) << label << plan.dump();
            ASSERT_EQ(iso(t.analysis.late_start), iso(slow.ls[i])) << label << plan.dump();
            ASSERT_EQ(iso(t.analysis.late_finish), iso(slow.lf[i])) << label << plan.dump();
            // Total float is the signed working-day count from early to late start, and a task is
            // critical exactly when that count is zero or less.
            long total = cal.count_workdays(slow.es[i], slow.ls[i]);
            ASSERT_EQ(t.analysis.total_float, total) << label;
            ASSERT_EQ(t.analysis.critical, total <= 0) << label;
        }
    }
}

// A plan built in code is scheduled as a plan read from a file: typed durations and links,
// the working calendar, floats and the critical path.
TEST(Network, PlanBuiltInCode) {
    // The calendar, tasks and links are set through designated initializers and fields instead of
    // JSON.
    ChartConfig plan;
    plan.calendar = WorkingCalendar{.workdays = {true, true, true, true, true, false, false},
                                    .holidays = {{ymd(2025, 4, 21), ymd(2025, 4, 22), "Easter"}}};
    // Design's ten working days from Monday 7 April fill two weeks and end on Saturday 19th.
    Task design{.name = "Design", .id = "design"};
    design.start = ymd(2025, 4, 7);
    design.duration = Duration{DurationUnit::workdays, 10};
    Task docs{.name = "Docs", .id = "docs"};
    docs.duration = Duration{DurationUnit::workdays, 3};
    docs.links = {Link{.task = "design", .type = LinkType::start_start}};
    Task build{.name = "Build", .id = "build"};
    build.duration = Duration{DurationUnit::workdays, 5};
    build.links = {Link{.task = "design", .lag = Duration{DurationUnit::workdays, 1}}};
    // Launch has no id, since nothing links to it.
    Task launch{.name = "Launch", .milestone = true};
    // Links given only a task, like Launch's and Build's, behave as finish-to-start; Build's
    // one-working-day lag is counted from Design's Saturday end.
    launch.links = {Link{.task = "build"}, Link{.task = "docs"}};
    plan.tasks = {design, docs, build, launch};

    Schedule schedule = schedule_plan(plan);
    auto line = [&](std::size_t i) {
        const ScheduledTask& t = schedule.of(plan.tasks[i]);
        // value_or(-99) makes a missing float show as -99 instead of failing.
        return iso(t.effective_start) + " " + iso(t.effective_end) + " " +
               std::to_string(t.analysis.total_float.value_or(-99)) +
               (t.analysis.critical ? " critical" : "");
    };
    EXPECT_EQ(line(0), "2025-04-07 2025-04-19 0 critical");
    // Docs starts with Design and runs three working days. Its late finish is Launch's date, 30
    // April, so its late start is the 25th, thirteen working days after the 7th with Easter Monday
    // excluded.
    EXPECT_EQ(line(1), "2025-04-07 2025-04-10 13");
    // A day's lag from Saturday the 19th passes Easter Monday.
    EXPECT_EQ(line(2), "2025-04-23 2025-04-30 0 critical");
    EXPECT_EQ(line(3), "2025-04-30 2025-04-30 0 critical");
    // Slack follows the order of Launch's links: Build's link leaves none, and Docs' link leaves
    // its thirteen days.
    EXPECT_EQ(schedule.of(plan.tasks[3]).links[0].slack, 0);
    EXPECT_EQ(schedule.of(plan.tasks[3]).links[1].slack, 13);
    // The plan itself is as it was built: nothing is written into it.
    EXPECT_FALSE(plan.tasks[2].start);
    // milestone_date stays empty on the built task; the scheduled date is held only in the
    // Schedule.
    EXPECT_FALSE(plan.tasks[3].milestone_date);
}

}  // namespace
}  // namespace quorvane::schedule
