/*
 * Tests the reader's duration parsing, its calendar arithmetic and its not_before scheduling
 * through the parser's public entry points. Duration tests call _parse_duration directly and add
 * the result to a date with schedule::shift on a default WorkCalendar. Scheduling tests parse JSON
 * plans and look up each task's dates by name. A reference model below (effective_end, collect,
 * resolve_by_passes) schedules copies of the tasks with plain repeated passes. The last test runs
 * that model and the real parse_chart and schedule_plan on thousands of random plans, and requires
 * the same text or the same error from both.
 */
#include "parser/duration.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "parser/parser.hpp"
#include "quorvane/quorvane.hpp"
#include "schedule/work_calendar.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"

namespace quorvane::reading {
namespace {

using quorvane::testing::dates_of;
using quorvane::testing::failure;
using quorvane::testing::parse;
using quorvane::testing::ymd;

// A duration written as text, counted from `start` on a calendar where every day works.
Date _apply_duration(const Date& start, const std::string& spec) {
    // Errors from parsing the spec or from the shift propagate unchanged, so tests can expect
    // Error from this helper.
    return schedule::shift(start, _parse_duration(Json(spec)), schedule::WorkCalendar{});
}

// The spec is embedded as given, so callers pass the text the message should show, which is the
// trimmed input.
std::string invalid(const std::string& spec) {
    return "Invalid duration spec '" + spec +
           "'. Use e.g. '14d', '2w', '3m', '2y', or a plain integer (days).";
}

// Weeks come back as days (3w gives 21 days, unit days), while months and years keep their own
// unit. The cases show that unit words ignore case and may be singular or plural. Surrounding
// Unicode spaces are trimmed, leading zeros are accepted ("007" gives 7), and a JSON integer
// counts as days.
TEST(ParseDuration, UnitsAndCounts) {
    struct Case {
        Json spec;
        DurationUnit unit;
        long count;
    };
    const Case cases[] = {
        {14, DurationUnit::days, 14},          {"14", DurationUnit::days, 14},
        {"007", DurationUnit::days, 7},        {"0", DurationUnit::days, 0},
        {" 2 Weeks ", DurationUnit::days, 14}, {"\u00a05d\u3000", DurationUnit::days, 5},
        {"1d", DurationUnit::days, 1},         {"1 day", DurationUnit::days, 1},
        {"2DAYS", DurationUnit::days, 2},      {"3w", DurationUnit::days, 21},
        {"1 week", DurationUnit::days, 7},     {"3M", DurationUnit::months, 3},
        {"3 month", DurationUnit::months, 3},  {"12 Months", DurationUnit::months, 12},
        {"2y", DurationUnit::years, 2},        {"1 YEAR", DurationUnit::years, 1},
        {"3 years", DurationUnit::years, 3},   {"0m", DurationUnit::months, 0},
    };
    for (const auto& c : cases) {
        Duration d = _parse_duration(c.spec);
        EXPECT_EQ(d.unit, c.unit) << c.spec.dump();
        EXPECT_EQ(d.count, c.count) << c.spec.dump();
    }
}

// Anything but a non-negative whole count with an optional known unit fails, including signs,
// decimals, compound specs and unknown suffixes. Non-string JSON is shown as written: 14.0 appears
// as "14.0", and true as "true". A blank spec shows as empty text.
TEST(ParseDuration, RejectsEverythingElseWithTheTrimmedText) {
    struct Case {
        Json spec;
        const char* shown;
    };
    const Case cases[] = {
        {"1.5w", "1.5w"},   {"-3", "-3"},     {"+3", "+3"},     {"3mo", "3mo"},
        {"2 yrs", "2 yrs"}, {"1w2d", "1w2d"}, {"", ""},         {"   ", ""},
        {"d", "d"},         {" 3 h ", "3 h"}, {"1,5d", "1,5d"}, {"3 d s", "3 d s"},
        {14.0, "14.0"},     {-2, "-2"},       {true, "true"},   {"3 mm", "3 mm"},
    };
    for (const auto& c : cases) {
        // An exception of any other type escapes the try block and fails the test, so only Error
        // with the exact message passes.
        try {
            _parse_duration(c.spec);
            ADD_FAILURE() << c.spec.dump() << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), invalid(c.shown)) << c.spec.dump();
        }
    }
}

// Month and year steps clamp to the last day of the target month. For example, 2024-01-31 + 1m
// gives 2024-02-29 in a leap year, but 2023-02-28 in a common year. From 2024-02-29, 1y and 12m
// both land on 2025-02-28, while 4y reaches the leap day 2028-02-29. Day counts cross year ends:
// 2024-12-25 + 10d gives 2025-01-04.
TEST(ApplyDuration, CalendarArithmetic) {
    struct Case {
        Date start;
        const char* spec;
        Date end;
    };
    const Case cases[] = {
        {ymd(2024, 1, 31), "1m", ymd(2024, 2, 29)},
        {ymd(2023, 1, 31), "1 month", ymd(2023, 2, 28)},
        {ymd(2024, 3, 31), "1m", ymd(2024, 4, 30)},
        {ymd(2024, 11, 30), "3m", ymd(2025, 2, 28)},
        {ymd(2024, 2, 29), "1y", ymd(2025, 2, 28)},
        {ymd(2024, 2, 29), "4y", ymd(2028, 2, 29)},
        {ymd(2024, 2, 29), "12m", ymd(2025, 2, 28)},
        {ymd(2024, 1, 1), "14", ymd(2024, 1, 15)},
        {ymd(2024, 1, 1), " 2 Weeks ", ymd(2024, 1, 15)},
        {ymd(2024, 12, 25), "10d", ymd(2025, 1, 4)},
        {ymd(2024, 5, 5), "0", ymd(2024, 5, 5)},
        {ymd(2024, 5, 5), "0y", ymd(2024, 5, 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_apply_duration(c.start, c.spec), c.end) << c.spec;
    }
}

// From 9999-12-01, even 31 days reaches year 10000, and counts far past any integer range must
// also raise Error.
TEST(ApplyDuration, EndsBeyondYear9999Fail) {
    for (const char* spec : {"1m", "1y", "31d", "99999999999999999999d", "99999999999999w",
                             "99999999999999m", "99999999999999y"}) {
        EXPECT_THROW(_apply_duration(ymd(9999, 12, 1), spec), Error) << spec;
    }
    // 3,000,000 days from 2024 is about 8,200 years and passes year 9999. 2,000,000 days is about
    // 5,500 years, stays in range and matches plain day addition.
    EXPECT_THROW(_apply_duration(ymd(2024, 1, 1), "3000000d"), Error);
    EXPECT_EQ(_apply_duration(ymd(2024, 1, 1), "2000000d"),
              support::add_days(ymd(2024, 1, 1), 2000000));
}

// --- not_before scheduling, run through the reader ---

const Task* find(const std::vector<Task>& tasks, const std::string& name) {
    // Depth-first pre-order search, so with duplicate names the earliest task in pre-order is
    // returned.
    for (const Task& task : tasks) {
        if (task.name == name)
            return &task;
        if (const Task* found = find(task.children, name))
            return found;
    }
    return nullptr;
}

// The scheduled dates of the task of that name.
const ScheduledTask& named(const ChartConfig& config, const std::string& name) {
    const Task* task = find(config.tasks, name);
    if (task == nullptr)
        throw std::runtime_error("no task " + name);
    return dates_of(config, *task);
}

// Each of the six orderings must give the same dates. A ends 2024-01-01 + 10d = 01-11, B runs
// 01-11 to 01-16 (+5d), and C runs 01-16 to 01-23 (+1w).
TEST(ResolveNotBefore, ChainResolvesInAnyOrder) {
    std::vector<std::string> tasks = {
        R"({"id": "A", "name": "A", "start": "2024-01-01", "duration": "10d"})",
        R"({"id": "B", "name": "B", "not_before": "A", "duration": "5d"})",
        R"({"id": "C", "name": "C", "not_before": "B", "duration": "1w"})",
    };
    // next_permutation only visits all 3! = 6 orderings when it starts from the sorted order.
    std::sort(tasks.begin(), tasks.end());
    do {
        std::string json = R"({"tasks": [)" + tasks[0] + "," + tasks[1] + "," + tasks[2] + "]}";
        ChartConfig config = parse(json);
        EXPECT_EQ(named(config, "A").end, ymd(2024, 1, 11)) << json;
        EXPECT_EQ(named(config, "B").start, ymd(2024, 1, 11)) << json;
        EXPECT_EQ(named(config, "B").end, ymd(2024, 1, 16)) << json;
        EXPECT_EQ(named(config, "C").start, ymd(2024, 1, 16)) << json;
        EXPECT_EQ(named(config, "C").end, ymd(2024, 1, 23)) << json;
        EXPECT_TRUE(named(config, "C").applied_duration);
    } while (std::next_permutation(tasks.begin(), tasks.end()));
}

TEST(ResolveNotBefore, LongChainAgainstPreOrderNeedsOnePassPerLink) {
    // t0 refers to t1, t1 to t2 ... and only the last has dates: every pass schedules one task,
    // and the pass limit (tasks + 1) must still reach the end of the chain. Long enough that
    // visiting every task in every pass would take minutes.
    const int n = 100000;
    // Each t_i refers to the numeric id i+1, so the chain is visited against its direction in
    // pre-order.
    std::string json = R"({"tasks": [)";
    for (int i = 0; i < n; ++i) {
        json += R"({"name": "t)" + std::to_string(i) + R"(", "id": )" + std::to_string(i) +
                R"(, "not_before": )" + std::to_string(i + 1) + R"(, "duration": "1d"},)";
    }
    json += R"({"name": "last", "id": )" + std::to_string(n) +
            R"(, "start": "2024-01-01", "end": "2024-01-02"}]})";
    ChartConfig config = parse(json);
    // t(n-1) starts on last's end 2024-01-02, and each link adds one day. So t0 starts n-1 days
    // later and ends n days later.
    EXPECT_EQ(named(config, "t0").start, support::add_days(ymd(2024, 1, 2), n - 1));
    EXPECT_EQ(named(config, "t0").end, support::add_days(ymd(2024, 1, 2), n));
    EXPECT_EQ(named(config, "t" + std::to_string(n - 1)).start, ymd(2024, 1, 2));
}

// T's given end 03-20 is replaced: its start comes from r's end 03-05, and the remaining 1w gives
// 03-12.
TEST(ResolveNotBefore, GivenEndIsReplacedWhenADurationRemains) {
    ChartConfig config =
        parse(R"({"tasks": [{"id": "r", "name": "R", "start": "2024-03-01", "end": "2024-03-05"},)"
              R"({"name": "T", "not_before": "r", "end": "2024-03-20", "duration": "1w"},)"
              R"({"name": "U", "not_before": "r", "end": "2024-03-01"}]})");
    EXPECT_EQ(named(config, "T").start, ymd(2024, 3, 5));
    EXPECT_EQ(named(config, "T").end, ymd(2024, 3, 12));
    // Without a duration the given end stays, even before the new start.
    EXPECT_EQ(named(config, "U").start, ymd(2024, 3, 5));
    EXPECT_EQ(named(config, "U").end, ymd(2024, 3, 1));
}

// Pre-order is T, P, A, B. When T is visited, P's derived end is only A's 01-10 because B has no
// dates yet. B is then scheduled to 01-15, which moves P's effective end but not T's start. T has
// no duration, so it gets no end.
TEST(ResolveNotBefore, ParentEndIsTakenAtTheMomentOfScheduling) {
    ChartConfig config = parse(R"({"tasks": [{"name": "T", "not_before": "P"},)"
                               R"({"id": "P", "name": "P", "children": [)"
                               R"({"id": "A", "name": "A", "end": "2024-01-10"},)"
                               R"({"name": "B", "not_before": "A", "duration": "5d"}]}]})");
    EXPECT_EQ(named(config, "T").start, ymd(2024, 1, 10));
    EXPECT_FALSE(named(config, "T").end);
    EXPECT_EQ(named(config, "B").start, ymd(2024, 1, 10));
    EXPECT_EQ(named(config, "B").end, ymd(2024, 1, 15));
    EXPECT_EQ(named(config, "P").effective_end, ymd(2024, 1, 15));
}

// Pre-order is T, P, B, A. In pass one, P has no derivable end, so T waits while B takes A's end
// (01-10 + 2d = 01-12). In pass two, T starts at 01-12 and ends 01-13.
TEST(ResolveNotBefore, WaitsForAParentWhoseChildIsScheduledLater) {
    ChartConfig config =
        parse(R"({"tasks": [{"name": "T", "not_before": "P", "duration": "1d"},)"
              R"({"id": "P", "name": "P", "children": [{"name": "B", "not_before": "A",)"
              R"( "duration": "2d"}]}, {"id": "A", "name": "A", "end": "2024-01-10"}]})");
    EXPECT_EQ(named(config, "B").end, ymd(2024, 1, 12));
    EXPECT_EQ(named(config, "T").start, ymd(2024, 1, 12));
    EXPECT_EQ(named(config, "T").end, ymd(2024, 1, 13));
}

// not_before sets a parent's start but not its end. P keeps its child's end 02-01, even though
// that is before its new start 06-30. Q's own duration gives it an end of 06-30 + 1m = 07-30.
TEST(ResolveNotBefore, ScheduledParentKeepsItsChildrensEnd) {
    ChartConfig config =
        parse(R"({"tasks": [{"id": "R", "name": "R", "start": "2024-05-01", "end": "2024-06-30"},)"
              R"({"name": "P", "not_before": "R", "children": [)"
              R"({"name": "C", "start": "2024-01-01", "end": "2024-02-01"}]},)"
              R"({"name": "Q", "not_before": "R", "duration": "1m", "children": [)"
              R"({"name": "D", "start": "2024-01-01", "end": "2024-02-01"}]}]})");
    const ScheduledTask& p = named(config, "P");
    EXPECT_EQ(p.effective_start, ymd(2024, 6, 30));
    EXPECT_EQ(p.effective_end, ymd(2024, 2, 1));
    const ScheduledTask& q = named(config, "Q");
    EXPECT_EQ(q.effective_start, ymd(2024, 6, 30));
    EXPECT_EQ(q.effective_end, ymd(2024, 7, 30));
}

// A milestone's effective end is its date, so N inherits 04-01 as both start and date. K's given
// end is kept as its milestone date, while its start still follows N. T runs 04-01 to 04-03.
TEST(ResolveNotBefore, MilestonesAsReferenceAndAsScheduledTask) {
    ChartConfig config =
        parse(R"({"tasks": [{"id": "m", "name": "M", "milestone": true, "date": "2024-04-01"},)"
              R"({"id": "n", "name": "N", "milestone": true, "not_before": "m"},)"
              R"({"name": "K", "milestone": true, "end": "2024-01-01", "not_before": "n"},)"
              R"({"name": "T", "not_before": "n", "duration": "2d"}]})");
    EXPECT_EQ(named(config, "N").start, ymd(2024, 4, 1));
    EXPECT_EQ(named(config, "N").milestone_date, ymd(2024, 4, 1));
    // A milestone with a date of its own keeps it; its start is set nonetheless.
    EXPECT_EQ(named(config, "K").milestone_date, ymd(2024, 1, 1));
    EXPECT_EQ(named(config, "K").start, ymd(2024, 4, 1));
    EXPECT_EQ(named(config, "T").start, ymd(2024, 4, 1));
    EXPECT_EQ(named(config, "T").end, ymd(2024, 4, 3));
}

// ids are matched by value and kind: number 7 matches 7.0, but text "7" and number 7 never match
// each other. Matching is case-sensitive on ids, never on names. Among duplicate ids, the later
// task in pre-order (the child "second") is the one referenced.
TEST(ResolveNotBefore, IdsMatchByKindAndLaterDuplicatesWin) {
    ChartConfig config =
        parse(R"({"tasks": [{"id": "x", "name": "first", "end": "2024-01-10"},)"
              R"({"name": "P", "children": [{"id": "x", "name": "second", "end": "2024-02-10"}]},)"
              R"({"name": "T", "not_before": "x"},)"
              R"({"id": 7, "name": "seven", "end": "2024-03-07"},)"
              R"({"name": "U", "not_before": 7.0}]})");
    EXPECT_EQ(named(config, "T").start, ymd(2024, 2, 10));
    EXPECT_EQ(named(config, "U").start, ymd(2024, 3, 7));

    EXPECT_EQ(failure(R"({"tasks": [{"id": 7, "name": "A", "end": "2024-01-01"},)"
                      R"({"name": "B", "not_before": "7"}]})"),
              "not_before references unknown id: '7'");
    EXPECT_EQ(failure(R"({"tasks": [{"id": "7", "name": "A", "end": "2024-01-01"},)"
                      R"({"name": "B", "not_before": 7}]})"),
              "not_before references unknown id: 7");
    EXPECT_EQ(failure(R"({"tasks": [{"id": "a", "name": "A", "end": "2024-01-01"},)"
                      R"({"name": "B", "not_before": "A"}]})"),
              "not_before references unknown id: 'A'");
}

// A task with a start is skipped by scheduling, so its unknown reference raises nothing. Its
// duration counts from the given start: 01-01 + 3d = 01-04.
TEST(ResolveNotBefore, GivenStartIsKeptAndItsReferenceNeverLookedUp) {
    ChartConfig config =
        parse(R"({"tasks": [{"name": "A", "start": "2024-01-01", "not_before": "nobody",)"
              R"( "duration": "3d"}]})");
    EXPECT_EQ(named(config, "A").start, ymd(2024, 1, 1));
    EXPECT_EQ(named(config, "A").end, ymd(2024, 1, 4));
}

// Cycles, self-references and parents that can never get an end all end in the unresolved message.
// Text ids are quoted in the message and numeric ones are bare. An invalid duration only surfaces
// when a scheduled task applies it.
TEST(ResolveNotBefore, Failures) {
    struct Case {
        const char* tasks;
        const char* message;
    };
    const Case cases[] = {
        {R"({"id": "a", "name": "A", "not_before": "b"}, {"id": "b", "name": "B", "not_before": "a"})",
         "Could not resolve not_before='b' for task 'A'. Check for circular references."},
        {R"({"id": "a", "name": "Self", "not_before": "a", "duration": "1d"})",
         "Could not resolve not_before='a' for task 'Self'. Check for circular references."},
        {R"({"id": "p", "name": "Parent", "children": ["x"]}, {"name": "W", "not_before": "p"})",
         "Could not resolve not_before='p' for task 'W'. Check for circular references."},
        {R"({"id": 1, "name": "One", "not_before": 2}, {"id": 2, "name": "Two", "not_before": 1})",
         "Could not resolve not_before=2 for task 'One'. Check for circular references."},
        // The unknown id wins, even behind a circle earlier in pre-order.
        {R"({"id": "a", "name": "A", "not_before": "b"}, {"id": "b", "name": "B", "not_before": "a"},)"
         R"( {"name": "Z", "not_before": "nobody"})",
         "not_before references unknown id: 'nobody'"},
        {R"({"id": "a", "name": "A", "end": "2024-01-01"}, {"name": "B", "not_before": "a",)"
         R"( "duration": "1.5w"})",
         "Invalid duration spec '1.5w'. Use e.g. '14d', '2w', '3m', '2y', or a plain integer "
         "(days)."},
    };
    for (const auto& c : cases) {
        // Each case is wrapped into a full plan, and the error text must match exactly.
        EXPECT_EQ(failure(std::string(R"({"tasks": [)") + c.tasks + "]}"), c.message) << c.tasks;
    }
    // A task that refers to itself with an end of its own starts at that end.
    ChartConfig self =
        parse(R"({"tasks": [{"id": "a", "name": "A", "not_before": "a", "end": "2024-02-01"}]})");
    // The task's own end already gives it an effective end, so its self-reference resolves to that
    // end.
    EXPECT_EQ(named(self, "A").start, ymd(2024, 2, 1));
    // An end past year 9999 fails with one line.
    std::string overflow =
        failure(R"({"tasks": [{"id": "a", "name": "A", "end": "9999-12-01"}, {"name": "B",)"
                R"( "not_before": "a", "duration": "1m"}]})");
    // 9999-12-01 + 1m passes year 9999 while B is scheduled, so the plan must fail, and its
    // message must fit on one line.
    EXPECT_NE(overflow, "(parsed)");
    EXPECT_EQ(overflow.find('\n'), std::string::npos);
}

// The model's effective end, worked out on the tasks as the passes change them.
std::optional<Date> effective_end(const Task& task) {
    if (task.milestone)
        return task.milestone_date ? task.milestone_date : task.start;
    if (task.end)
        return task.end;
    std::optional<Date> latest;
    for (const Task& child : task.children) {
        auto d = effective_end(child);
        if (d && (!latest || *latest < *d))
            latest = d;
    }
    return latest;
}

// Mirror of effective_end: a milestone's date or start, else the task's own start, else the
// earliest start among its children.
std::optional<Date> effective_start(const Task& task) {
    if (task.milestone)
        return task.milestone_date ? task.milestone_date : task.start;
    if (task.start)
        return task.start;
    std::optional<Date> earliest;
    for (const Task& child : task.children) {
        auto d = effective_start(child);
        if (d && (!earliest || *d < *earliest))
            earliest = d;
    }
    return earliest;
}

using TaskIdMap = std::unordered_map<std::string, Task*>;

// An id as the messages show it: a text between single quotes, anything else bare.
std::string shown(const TaskId& id) {
    return id.is_text() ? support::in_quotes(id.text()) : support::echo(id.text());
}

// Fills both outputs in pre-order. Because later tasks overwrite map entries with the same key,
// later duplicates win. The pointers point into the vectors, so none of them may grow after this
// call.
void collect(std::vector<Task>& tasks, std::vector<Task*>& all, TaskIdMap& by_id) {
    for (Task& task : tasks) {
        all.push_back(&task);
        if (!task.id.empty())
            by_id[task.id.key()] = &task;
        collect(task.children, all, by_id);
    }
}

// The scheduling passes exactly as described, on copies of the tasks whose durations, once
// applied, are dropped: every pass visits every task in pre-order.
void resolve_by_passes(const std::vector<Task*>& all_tasks, const TaskIdMap& by_id) {
    // Tasks with a start, a duration and no end are completed first. A given end keeps the
    // duration pending. Resetting the spec marks it as applied, so it prints as "-".
    for (Task* task : all_tasks) {
        if (task->start && task->duration_spec && !task->end) {
            task->end = _apply_duration(*task->start, *task->duration_spec);
            task->duration_spec.reset();
        }
    }
    // Each useful pass schedules at least one task, so tasks + 1 passes are enough to schedule
    // every chain and then see a pass with no progress.
    for (std::size_t pass = 0; pass < all_tasks.size() + 1; ++pass) {
        bool scheduled = false;
        for (Task* task : all_tasks) {
            // A given start means the reference is never looked up, which is why an unknown id on
            // such a task raises nothing.
            if (task->not_before.empty() || task->start)
                continue;
            auto found = by_id.find(task->not_before.key());
            // An unknown id throws as soon as a pass reaches it, before the final cycle check.
            // This is why it wins over a cycle earlier in pre-order.
            if (found == by_id.end())
                throw Error("not_before references unknown id: " + shown(task->not_before));
            auto end = effective_end(*found->second);
            // A referenced task with no derivable end yet is left for a later pass.
            if (!end)
                continue;
            task->start = end;
            if (task->milestone && !task->milestone_date)
                task->milestone_date = end;
            // Without a duration, any given end stays unchanged, even if it is before the new
            // start.
            if (task->duration_spec) {
                task->end = _apply_duration(*end, *task->duration_spec);
                task->duration_spec.reset();
            }
            scheduled = true;
        }
        if (!scheduled)
            break;
    }
    // Whatever still has a reference but no start is part of a cycle or waits on a task that never
    // gets an end.
    for (Task* task : all_tasks) {
        if (!task->not_before.empty() && !task->start)
            throw Error("Could not resolve not_before=" + shown(task->not_before) + " for task " +
                        support::in_quotes(task->name) + ". Check for circular references.");
    }
}

// Dates of every task in pre-order, or the failure message.
std::string outcome(std::vector<Task>& tasks, bool by_passes, const Json& plan) {
    auto show = [](const std::optional<Date>& d) { return d ? support::iso_date(*d) : "-"; };
    std::string text;
    try {
        if (by_passes) {
            std::vector<Task*> all;
            TaskIdMap by_id;
            for (const Json& element : plan["tasks"])
                tasks.push_back(_parse_task(element, "%Y-%m-%d", 0));
            collect(tasks, all, by_id);
            resolve_by_passes(all, by_id);
            for (const Task* task : all) {
                text += task->name + " " + show(task->start) + " " + show(task->end) + " " +
                        show(task->milestone_date) + " " + task->duration_spec.value_or("-") + " " +
                        show(effective_start(*task)) + " " + show(effective_end(*task)) + "\n";
            }
        } else {
            ChartConfig config = parse_chart(plan);
            Schedule schedule = schedule_plan(config);
            // plan_tasks and tasks are read as parallel sequences by index.
            for (std::size_t i = 0; i < schedule.plan_tasks.size(); ++i) {
                const Task& task = *schedule.plan_tasks[i];
                const ScheduledTask& d = schedule.tasks[i];
                // The real schedule reports a spec only while its duration is still pending,
                // matching specs the model has not reset.
                std::string pending =
                    d.duration_pending(task) ? task.duration_spec.value_or("-") : "-";
                text += task.name + " " + show(d.start) + " " + show(d.end) + " " +
                        show(d.milestone_date) + " " + pending + " " + show(d.effective_start) +
                        " " + show(d.effective_end) + "\n";
            }
        }
    } catch (const Error& e) {
        return e.what();
    }
    return text;
}

TEST(ResolveNotBefore, AgreesWithPassesOverEveryTaskOnRandomPlans) {
    // A fixed seed makes every round reproducible, and a failing plan is printed in full.
    std::mt19937 random(20240101);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // ids repeat across tasks and mix text with numbers, including 3.0, so the plans exercise
    // duplicates and numeric matching.
    const Json ids[] = {"a", "b", "c", "d", "e", 1, 2, 3.0};
    const char* durations[] = {"0", "1d", "3d", "1w", "1m", "1y"};
    int scheduled_plans = 0;
    for (int round = 0; round < 3000; ++round) {
        // Each plan has 1 to 24 tasks, counted by made across the whole tree.
        int count = 1 + pick(24);
        int made = 0;
        std::function<Json(int)> make_task = [&](int depth) {
            Json task = {{"name", "t" + std::to_string(made++)}};
            if (chance(70))
                task["id"] = ids[pick(std::size(ids))];
            if (chance(15))
                task["milestone"] = true;
            auto date = [&] {
                // The day is always 10 through 19, so it exists in every month. The month is
                // written without padding.
                return "2024-" + std::to_string(1 + pick(12)) + "-1" + std::to_string(pick(10));
            };
            if (chance(20))
                task["start"] = date();
            if (chance(25))
                task["end"] = date();
            if (chance(50))
                task["duration"] = durations[pick(std::size(durations))];
            if (chance(10))
                task["date"] = date();
            Json children = Json::array();
            // Children stop once the plan reaches its task count or nesting depth 4.
            while (made < count && depth < 4 && chance(45))
                children.push_back(make_task(depth + 1));
            if (!children.empty())
                task["children"] = children;
            return task;
        };
        Json plan = {{"tasks", Json::array()}};
        while (made < count)
            plan["tasks"].push_back(make_task(0));
        // References mostly to ids that the plan holds, now and then to none.
        std::vector<Json> present;
        // The first walk gathers every id in pre-order. The second gives about 55% of tasks a
        // reference drawn from all ids, so forward references, self-references and cycles all
        // occur. About 3% of those references point to an id that does not exist.
        std::function<void(Json&, bool)> walk = [&](Json& tasks, bool refer) {
            for (Json& task : tasks) {
                if (!refer && task.contains("id"))
                    present.push_back(task["id"]);
                if (refer && !present.empty() && chance(55))
                    task["not_before"] = chance(3) ? Json("nobody") : present[pick(present.size())];
                if (task.contains("children"))
                    walk(task["children"], refer);
            }
        };
        walk(plan["tasks"], false);
        walk(plan["tasks"], true);

        std::vector<Task> expected_tasks;
        std::vector<Task> actual_tasks;
        std::string expected = outcome(expected_tasks, true, plan);
        std::string actual = outcome(actual_tasks, false, plan);
        // The run stops at the first disagreement, since later rounds would only add noise.
        ASSERT_EQ(actual, expected) << plan.dump();
        // A successful outcome has one line per task, while failures are a single line without a
        // newline. So this counts plans that scheduled with at least one reference.
        if (expected.find('\n') != std::string::npos &&
            plan.dump().find("not_before") != std::string::npos)
            ++scheduled_plans;
    }
    EXPECT_GT(scheduled_plans, 500);  // the plans exercise scheduling, not only its failures
}

}  // namespace
}  // namespace quorvane::reading
