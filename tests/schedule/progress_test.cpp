// Progress and the status date: the two forms of progress and their failures, roll-ups by
// working days, the finish, and what the dates expect by the status date.
#include "schedule/progress.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/planning_keys.hpp"
#include "plan_helpers.hpp"
#include "support/calendar.hpp"

namespace quorvane::schedule {
namespace {

using quorvane::testing::failure;
using quorvane::testing::parse;
using quorvane::testing::ymd;
using reading::read_progress;

// The derived facts of a task of `config`, scheduled anew.
const ScheduledTask& D(const ChartConfig& config, const Task& task) {
    return quorvane::testing::dates_of(config, task);
}

const std::string WEEKDAYS = R"("calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]})";

// Both plain numbers and texts are accepted. A text may have spaces around it and between the
// number and "%", may start with "." or "+", and may leave out the "%". The bounds 0 and 100 are
// inclusive.
TEST(Progress, NumbersAndPercentTexts) {
    const std::vector<std::pair<Json, double>> cases = {
        {Json(40), 40},     {Json(0), 0},        {Json(100), 100},
        {Json(12.5), 12.5}, {Json("40%"), 40},   {Json(" 12.5 % "), 12.5},
        {Json("40"), 40},   {Json("100%"), 100}, {Json(".5%"), 0.5},
        {Json("+7%"), 7},
    };
    // Streaming value.dump() names the case that failed, because a single loop checks every case.
    for (const auto& [value, expected] : cases)
        EXPECT_DOUBLE_EQ(read_progress(value, "T"), expected) << value.dump();
}

TEST(Progress, FailuresNameTheTaskAndTheKey) {
    // Shape errors and range errors give different messages. "40%%", "%40", the empty text, a bool
    // and an array fail the shape check. 140, "101%", -1 and 100.5 parse but fall outside 0 to
    // 100. Each value is quoted as JSON shows it, so texts appear in quotes and numbers appear
    // bare.
    const std::vector<std::pair<Json, std::string>> cases = {
        {Json("half"), R"("half" is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json("40%%"), R"("40%%" is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json("%40"), R"("%40" is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json(""), R"("" is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json(true), R"(true is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json::array({40}), R"([40] is not a number from 0 to 100 or a percentage such as "40%")"},
        {Json(140), "140 is outside 0 to 100"},
        {Json("101%"), R"("101%" is outside 0 to 100)"},
        {Json(-1), "-1 is outside 0 to 100"},
        {Json(100.5), "100.5 is outside 0 to 100"},
    };
    for (const auto& [value, problem] : cases) {
        try {
            // read_progress must throw here. If it returns, ADD_FAILURE marks the case as wrongly
            // accepted.
            read_progress(value, "Build");
            ADD_FAILURE() << value.dump() << " read";
        } catch (const Error& e) {
            // The message prefix names the task passed in ("Build") and the "progress" key, and
            // the problem follows it.
            EXPECT_EQ(std::string(e.what()), R"(progress of task "Build": )" + problem);
        }
    }
}

// A bad progress does not fail the read: only the outputs that show progress fail, and a
// parent above it fails with the same message.
TEST(Progress, UnreadableProgressFailsWhatReadsIt) {
    // Parsing succeeds even though A's progress is "most". The bad value is only reported later,
    // when progress_of reads it.
    ChartConfig config = parse(R"({"tasks": [{"name": "P", "children": [
        {"name": "A", "start": "2025-01-06", "end": "2025-01-08", "progress": "most"},
        {"name": "B", "start": "2025-01-06", "end": "2025-01-08", "progress": 10}]}]})");
    const std::string message =
        R"(progress of task "A": "most" is not a number from 0 to 100 or a percentage such as "40%")";
    // The parent P and the child A both throw, and the message names A rather than P. This is
    // because P's roll-up reads A's value.
    for (const Task* task : {&config.tasks[0], &config.tasks[0].children[0]}) {
        try {
            progress_of(D(config, *task));
            ADD_FAILURE() << task->name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // The sibling B is unaffected by A's bad value and reads its own 10 normally.
    EXPECT_EQ(progress_of(D(config, config.tasks[0].children[1])), 10.0);
    EXPECT_EQ(config.tasks[0].children[0].fields.at("progress"), "most");  // kept as read
}

// With the weekday calendar the roll-up weights each child by its working days: (10 × 100 + 30 ×
// 0) / 40 = 25.
TEST(Progress, RollsUpByWorkingDays) {
    // 10 working days at 100 % and 30 at 0 %: a quarter done.
    ChartConfig config = parse(R"({)" + WEEKDAYS + R"(, "tasks": [{"name": "P", "children": [
        {"name": "Short", "start": "2025-01-06", "duration": "10wd", "progress": 100},
        {"name": "Long", "start": "2025-01-06", "duration": "30wd", "progress": "0%"}]}]})");
    const Schedule& schedule = quorvane::testing::schedule_of(config);
    const Task& parent = config.tasks[0];
    // These checks confirm the weights first, so a wrong roll-up cannot be blamed on the day
    // counts.
    EXPECT_EQ(schedule.of(parent.children[0]).working_days, 10);
    EXPECT_EQ(schedule.of(parent.children[1]).working_days, 30);
    const TaskStatus& status = schedule.of(parent).status;
    ASSERT_TRUE(status.progress);
    EXPECT_DOUBLE_EQ(*status.progress, 25);
    // rolled_up is set only when the value comes from children. Short reports its own value, so
    // its flag stays false.
    EXPECT_TRUE(status.rolled_up);
    EXPECT_FALSE(schedule.of(parent.children[0]).status.rolled_up);
}

TEST(Progress, RollUpRules) {
    // No calendar is given, so every day works and ends are exclusive. For example, 2025-01-06 to
    // 2025-01-09 is 3 days.
    ChartConfig config = parse(R"({"tasks": [
        {"name": "Own wins", "progress": 5, "children": [
            {"name": "a", "start": "2025-01-06", "end": "2025-01-08", "progress": 90}]},
        {"name": "Missing counts as none", "children": [
            {"name": "b", "start": "2025-01-06", "end": "2025-01-09", "progress": 60},
            {"name": "c", "start": "2025-01-06", "end": "2025-01-09"}]},
        {"name": "Two levels", "children": [
            {"name": "d", "children": [
                {"name": "e", "start": "2025-01-06", "end": "2025-01-10", "progress": 50}]},
            {"name": "f", "start": "2025-01-06", "end": "2025-01-10"}]},
        {"name": "No progress below", "children": [
            {"name": "g", "start": "2025-01-06", "end": "2025-01-08"}]},
        {"name": "Milestones weigh alike", "children": [
            {"name": "m1", "milestone": true, "date": "2025-01-06", "progress": 100},
            {"name": "m2", "milestone": true, "date": "2025-01-07"}]}]})");
    const Schedule& schedule = quorvane::testing::schedule_of(config);
    auto progress = [&](std::size_t i) { return schedule.of(config.tasks[i]).status.progress; };
    // The parent's own 5 wins over its child's 90, and rolled_up stays false.
    EXPECT_EQ(progress(0), 5.0);
    EXPECT_FALSE(schedule.of(config.tasks[0]).status.rolled_up);
    // b and c weigh 3 days each, and the missing value counts as 0: (3 × 60 + 3 × 0) / 6 = 30.
    EXPECT_EQ(progress(1), 30.0);
    // d rolls up e's 50 over 4 days. It then weighs 4 days against f's 4 days at 0, giving 25.
    EXPECT_EQ(progress(2), 25.0);
    EXPECT_EQ(schedule.of(config.tasks[2].children[0]).status.progress, 50.0);
    // When no task at any depth has progress, the parent gets none rather than 0.
    EXPECT_EQ(progress(3), std::nullopt);
    // Milestones have no span, so each one counts equally: (100 + 0) / 2 = 50.
    EXPECT_EQ(progress(4), 50.0);
}

TEST(Progress, RolledUpPercentIsWorkedOutInDecimals) {
    // (2 × 0.2 + 3 × 20.7) / 5 is exactly 12.5, and 12.499999999999998 in binary fractions;
    // a level deeper, 12.5 weighs in as itself.
    ChartConfig config = parse(R"({"tasks": [{"name": "P", "children": [
        {"name": "Q", "children": [
            {"name": "a", "start": "2025-01-06", "duration": "2d", "progress": 0.2},
            {"name": "b", "start": "2025-01-06", "duration": "3d", "progress": "20.7%"}]},
        {"name": "c", "start": "2025-01-06", "duration": "5d", "progress": 12.5}]}],
        "style": {"table_columns": ["name", "percent_complete"]}})");
    const Schedule& schedule = quorvane::testing::schedule_of(config);
    const Task& p = config.tasks[0];
    // Q's 12.5 rounds half up to 13. In binary the naive sum would land just below 12.5 and round
    // to 12.
    EXPECT_EQ(schedule.of(p.children[0]).status.percent, 13);
    // P weighs Q's exact 12.5 over 5 days against c's 12.5 over 5 days. The result is 12.5, which
    // shows as 13.
    EXPECT_EQ(schedule.of(p).status.percent, 13);
    // a's 0.2 rounds to 0, and b's 20.7 rounds to 21.
    EXPECT_EQ(schedule.of(p.children[0].children[0]).status.percent, 0);
    EXPECT_EQ(schedule.of(p.children[0].children[1]).status.percent, 21);
}

TEST(Progress, PercentTextRoundsHalvesUp) {
    // Halves round up, so 0.5 gives "1%" and 99.5 gives "100%". 0.49 still gives "0%", and 100/3
    // gives "33%".
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0%"},          {0.49, "0%"},   {0.5, "1%"},  {12.5, "13%"},
        {100.0 / 3, "33%"}, {99.5, "100%"}, {100, "100%"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(percent_text(value), text) << value;
}

// The finish is the last day worked: the day before the stored end, moved back over days off.
TEST(Progress, FinishIsTheLastWorkingDay) {
    ChartConfig config = parse(R"({)" + WEEKDAYS + R"(, "tasks": [
        {"name": "Over a weekend", "start": "2025-01-09", "duration": "3wd"},
        {"name": "Ends after a weekend", "start": "2025-01-08", "end": "2025-01-13"},
        {"name": "Weekend only", "start": "2025-01-11", "end": "2025-01-13"},
        {"name": "Milestone", "milestone": true, "date": "2025-01-11"},
        {"name": "Parent", "children": [
            {"name": "x", "start": "2025-01-06", "end": "2025-01-07"},
            {"name": "y", "start": "2025-01-06", "end": "2025-01-20"}]}]})");
    // Thursday, Friday, Monday: stored end Tuesday the 14th, finish Monday the 13th.
    EXPECT_EQ(D(config, config.tasks[0]).end, ymd(2025, 1, 14));
    EXPECT_EQ(D(config, config.tasks[0]).status.finish, ymd(2025, 1, 13));
    // The stored end is Monday the 13th. The day before it is Sunday, which steps back over the
    // weekend to Friday the 10th.
    EXPECT_EQ(D(config, config.tasks[1]).status.finish, ymd(2025, 1, 10));  // Friday, not Sunday
    // The span covers only Saturday and Sunday, so no working day lies inside it. The finish stays
    // on Sunday the 12th instead of moving before the start.
    EXPECT_EQ(D(config, config.tasks[2]).status.finish, ymd(2025, 1, 12));  // keeps its last day
    // A milestone's finish is its own date, even on a Saturday.
    EXPECT_EQ(D(config, config.tasks[3]).status.finish, ymd(2025, 1, 11));
    // The parent ends where y does, on the 20th. The day before is Sunday the 19th, which steps
    // back to Friday the 17th.
    EXPECT_EQ(D(config, config.tasks[4]).status.finish, ymd(2025, 1, 17));
    // Without a calendar every day works: the day before the end.
    ChartConfig plain =
        parse(R"({"tasks": [{"name": "A", "start": "2025-01-08", "end": "2025-01-13"}]})");
    // The finish is simply the stored end minus one day, 2025-01-13 to 2025-01-12.
    EXPECT_EQ(D(plain, plain.tasks[0]).status.finish, ymd(2025, 1, 12));
}

TEST(Progress, ExpectedProgressAtTheStatusDate) {
    // The status date is Monday 2025-01-13. Only working days before it count as elapsed, so Half
    // way has 5 of its 10 elapsed.
    ChartConfig config = parse(R"({"status_date": "2025-01-13", )" + WEEKDAYS + R"(, "tasks": [
        {"name": "Half way", "start": "2025-01-06", "duration": "10wd", "progress": 20},
        {"name": "Not begun", "start": "2025-01-20", "duration": "5wd", "progress": 0},
        {"name": "Over", "start": "2024-12-02", "duration": "5wd", "progress": 100},
        {"name": "Ahead", "start": "2025-01-06", "duration": "10wd", "progress": 80}]})");
    const auto& t = config.tasks;
    EXPECT_EQ(config.status_date, ymd(2025, 1, 13));
    // 5 of 10 working days have elapsed, so the expected progress is 50%.
    EXPECT_EQ(D(config, t[0]).status.expected_progress, 50.0);
    // 20% of 10 days is 2 days done against 5 expected, which puts it 3 working days behind.
    EXPECT_DOUBLE_EQ(*D(config, t[0]).status.behind_days, 3);
    EXPECT_EQ(D(config, t[1]).status.expected_progress, 0.0);
    // Over ended long before the status date, so 100% is expected. At 100% done it is 0 days
    // behind.
    EXPECT_EQ(D(config, t[2]).status.expected_progress, 100.0);
    EXPECT_DOUBLE_EQ(*D(config, t[2]).status.behind_days, 0);
    // 80% is 8 days done against 5 expected. A negative value, here −3, means ahead.
    EXPECT_DOUBLE_EQ(*D(config, t[3]).status.behind_days, -3);
    ChartConfig undated = parse(R"({"tasks": [{"name": "A", "start": "2025-01-06",
        "end": "2025-01-09", "progress": 1}]})");
    // Without a status_date there is nothing to measure against, so no expected progress is given.
    EXPECT_EQ(D(undated, undated.tasks[0]).status.expected_progress, std::nullopt);
}

TEST(Progress, StatusDateForms) {
    // "today" is matched after trimming and without regard to case.
    EXPECT_EQ(parse(R"({"status_date": " Today ", "tasks": []})").status_date, support::today());
    // The dateformat setting also applies to status_date.
    EXPECT_EQ(parse(R"({"dateformat": "%d.%m.%Y", "status_date": "14.03.2025", "tasks": []})")
                  .status_date,
              ymd(2025, 3, 14));
    // A number is rejected even if its digits would read as a date.
    EXPECT_EQ(failure(R"({"status_date": 20250314, "tasks": []})"),
              R"(status_date must be a date text or "today", not a number)");
    // rfind with position 0 tests only the prefix. An impossible date such as 30 February fails
    // under the "status_date: " key, whatever the rest of the message says.
    EXPECT_EQ(failure(R"({"status_date": "2025-02-30", "tasks": []})").rfind("status_date: ", 0),
              0u);
}

}  // namespace
}  // namespace quorvane::schedule
