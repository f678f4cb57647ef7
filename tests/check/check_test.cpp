// The plan checker: one small plan per finding, with the exact line it gives.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "check/check.hpp"
#include "parser/parser.hpp"
#include "plan_helpers.hpp"
#include "render/chart.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"
#include "support/json.hpp"
#include "temp_dir.hpp"

namespace {

using quorvane::Json;
using quorvane::check::check_matching;
using quorvane::check::check_plan;
using quorvane::testing::parse;

// Joins each finding's location and message with ": ", the shape of every expected line (for
// example `tasks[0] "A"` + ": " + the message). The findings keep the order check_plan gave them,
// so a test compares the whole sequence.
std::vector<std::string> lines_of(const std::vector<quorvane::check::Finding>& findings) {
    std::vector<std::string> lines;
    for (const auto& f : findings)
        lines.push_back(f.where + ": " + f.what);
    return lines;
}

// Builds the chart configuration from the same parsed JSON and hands both to check_plan with its
// default options. A plan that is not valid JSON throws here and fails the test instead of
// producing lines.
std::vector<std::string> check(const std::string& json) {
    Json data = quorvane::support::parse_json_text(json);
    return lines_of(check_plan(data, quorvane::parse_chart(data)));
}

// One row of the table-driven test: a name that becomes the test's name, the plan text, and the
// exact lines expected in order. An empty list means the plan must give no finding at all.
struct Case {
    const char* name;
    std::string plan;
    std::vector<std::string> lines;
};

// A dated task to stand beside the one a case is about.
const std::string OK = R"({"name": "Ok", "start": "2024-01-01", "end": "2024-01-10"})";

// Lets gtest print only the case's name when a parameterised test fails, instead of dumping the
// struct's bytes. gtest finds it by argument-dependent lookup, so it sits in the same namespace as
// Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Empty fixture that exists so TEST_P and INSTANTIATE_TEST_SUITE_P can run ExactLines once for
// each Case.
class Findings : public ::testing::TestWithParam<Case> {};

// On a mismatch, gtest shows the two line lists and then the plan itself, so the failing JSON can
// be seen without finding the case in the table.
TEST_P(Findings, ExactLines) {
    const Case& c = GetParam();
    EXPECT_EQ(check(c.plan), c.lines) << c.plan;
}

// Most plans are built by string concatenation, often appending OK so the plan has a valid dated
// task next to the one under test. An expected line must match check_plan's wording character for
// character, including quotes, dates and decimal places.
const Case CASES[] = {
    {"Clean", R"({"$schema": "plan.schema.json", "tasks": [)" + OK + "]}", {}},
    {"TaskKeyTypo",
     R"({"tasks": [{"name": "Build", "start": "2024-01-01", "duraton": "2w"}]})",
     {R"(tasks[0] "Build": unknown key "duraton" (did you mean "duration"?))",
      R"(tasks[0] "Build": start without an end or a duration: it draws no bar)"}},
    {"CaseOnlyDifferenceIsATypo",
     R"({"tasks": [{"Name": "x", "start": "2024-01-01",
       "end": "2024-01-02"}]})",
     {R"(tasks[0] "Unnamed": unknown key "Name" (did you mean "name"?))"}},
    {"KeyThatATableColumnShowsIsDeliberate",
     R"({"style": {"table_columns": ["name", {"field": "stat"}]}, "tasks": [{"name": "A",
       "stat": "late", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {}},
    {"AmountsWithTheMinusBeforeThePrefix",
     R"({"tasks": [{"name": "A", "cost": "-$5", "fee": "- EUR 1,000.50", "note": "-5 $",
       "plain": "-$", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {R"(tasks[0] "A": field "cost" holds "-$5", which is not read as an amount: totals and burn reports leave it out (write "$-5"))",
      R"(tasks[0] "A": field "fee" holds "- EUR 1,000.50", which is not read as an amount: totals and burn reports leave it out (write " EUR -1,000.50"))"}},
    {"AmountsWithMoreDecimalsThanAreRead",
     R"({"tasks": [{"name": "A", "cost": "0.)" + std::string(100, '0') + R"(", "fee": "1.)" +
         std::string(101, '5') + R"(", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {R"(tasks[0] "A": field "fee" has 101 decimals, more than the 100 that are read: tables and burn reports that show it fail)"}},
    {"FarKeysAreFreeFields",
     R"({"tasks": [{"name": "A", "owner": "Ann", "cost": 5, "start": "2024-01-01",
       "end": "2024-01-02"}]})",
     {}},
    {"TopLevelTypo",
     R"({"task": [)" + OK + "]}",
     {R"(top level: unknown key "task" (did you mean "tasks"?))",
      R"(top level: no tasks: charts and tables fail with "No tasks to render.")"}},
    {"StyleKeys",
     R"({"style": {"bar_heigth": 0.4, "fancy": true}, "tasks": [)" + OK + "]}",
     {R"(style: unknown key "bar_heigth" (did you mean "bar_height"?))",
      R"(style: unknown key "fancy")"}},
    {"ChildWithoutDates",
     R"({"tasks": [{"name": "Phase", "children": [)" + OK + R"(, {"name": "Frontend"}]}]})",
     {R"(tasks[0].children[1] "Frontend": no start, end or duration: it draws no bar)"}},
    {"BareTextTask",
     R"({"tasks": [")" + std::string("Design") + R"("]})",
     {R"(tasks[0] "Design": no start, end or duration: it draws no bar)"}},
    {"DurationWithoutStart",
     R"({"tasks": [{"name": "A", "duration": "2w"}]})",
     {R"(tasks[0] "A": duration "2w" without a start: it draws no bar)"}},
    {"DurationBesideStartAndEnd",
     R"({"tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05", "duration": 3}]})",
     {R"(tasks[0] "A": duration "3" is ignored: the task has both start and end)"}},
    {"EndWithoutStart",
     R"({"tasks": [{"name": "A", "end": "2024-01-05"}]})",
     {R"(tasks[0] "A": end without a start: it draws no bar)"}},
    {"EndBeforeStart",
     R"({"tasks": [{"name": "A", "start": "2024-03-05", "end": "2024-03-01"}]})",
     {R"(tasks[0] "A": end 2024-03-01 is before start 2024-03-05)"}},
    {"MilestoneWithoutDate",
     R"({"tasks": [)" + OK + R"(, {"name": "Go", "milestone": true}]})",
     {R"(tasks[1] "Go": milestone without a date: it draws no marker)"}},
    {"NotBeforeBesideStart",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-10"},
       {"name": "B", "not_before": "a", "start": "2024-01-20", "end": "2024-01-25"}]})",
     {R"(tasks[1] "B": not_before "a" is ignored: the task has a start, which wins)"}},
    {"NotBeforeBesideStartNamesNoTask",
     R"({"tasks": [{"name": "B", "not_before": 7, "start": "2024-01-20", "end": "2024-01-25"}]})",
     {R"(tasks[0] "B": not_before 7 is ignored: the task has a start, which wins)",
      R"(tasks[0] "B": not_before 7 names no task)"}},
    // T waits for P, whose child B is scheduled after T: T keeps P's end at that moment.
    {"DependencyLeftBroken",
     R"({"tasks": [{"name": "T", "not_before": "p", "duration": "1d"},
       {"id": "p", "name": "P", "children": [
         {"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-10"},
         {"name": "B", "not_before": "a", "duration": "5d"}]}]})",
     {R"(tasks[0] "T": starts 2024-01-10, before tasks[1] "P", which it waits for, ends on 2024-01-15)",
      R"(tasks[1].children[0] "A": total float -1 working day: its late finish 2024-01-09 is before its end 2024-01-10)",
      R"(tasks[1].children[1] "B": total float -1 working day: its late finish 2024-01-14 is before its end 2024-01-15)"}},
    {"DuplicateIds",
     R"({"tasks": [{"id": "x", "name": "A", "start": "2024-01-01", "end": "2024-01-02"},
       {"id": "x", "name": "B", "start": "2024-01-01", "end": "2024-01-02"},
       {"id": "x", "name": "C", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {R"(tasks[0] "A": duplicate id "x", also used by tasks[1] "B", tasks[2] "C"; not_before, after and arrows use the last, tasks[2] "C")"}},
    {"ArrowToNowhereAndTypo",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-02"}],
       "arrows": [{"from": "a", "to": "b", "colour": "red"}]})",
     {R"(arrows[0]: unknown key "colour" (did you mean "color"?))",
      R"(arrows[0]: to "b" names no task: no arrow is drawn)"}},
    {"ArrowBackwards",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-10"},
       {"id": "b", "name": "B", "start": "2024-01-05", "end": "2024-01-12"}],
       "arrows": [{"from": "a", "to": "b"}, {"from": "b", "to": "a"}]})",
     {R"(arrows[0]: points backwards in time: tasks[0] "A" ends on 2024-01-10, after tasks[1] "B" starts on 2024-01-05)",
      R"(arrows[1]: points backwards in time: tasks[1] "B" ends on 2024-01-12, after tasks[0] "A" starts on 2024-01-01)"}},
    {"DatesOutsideThePlanRange",
     R"({"start": "2024-02-01", "end": "2024-02-28", "tasks": [
       {"name": "A", "start": "2024-01-20", "end": "2024-02-10"},
       {"name": "B", "start": "2024-02-20", "end": "2024-03-05"},
       {"name": "M", "milestone": true, "date": "2024-03-01"}]})",
     // The chart pads the range and snaps it to weeks: 2024-01-29 to 2024-03-04.
     {R"(tasks[0] "A": starts 2024-01-20, before the plan's start 2024-02-01; the chart begins on 2024-01-29 and cuts it off)",
      R"(tasks[1] "B": ends 2024-03-05, after the plan's end 2024-02-28; the chart ends on 2024-03-04 and cuts it off)",
      R"(tasks[2] "M": date 2024-03-01, after the plan's end 2024-02-28 (the chart still shows it: it ends on 2024-03-04))"}},
    {"PlanEndNotAfterStart",
     R"({"start": "2024-02-01", "end": "2024-02-01", "tasks": [
       {"name": "M", "milestone": true, "date": "2024-02-01"}]})",
     {R"(top level: end 2024-02-01 is not after start 2024-02-01: charts show one day from the start)"}},
    {"TotalLost",
     R"({"style": {"table_columns": ["name", {"field": "cost", "total": true}]}, "tasks": [
       {"name": "A", "cost": 12000, "start": "2024-01-01", "end": "2024-01-02"},
       {"name": "B", "cost": "$48,000", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {R"(style.table_columns[1] "cost": no total is shown: the amounts disagree in prefix: tasks[0] "A" has no prefix, tasks[1] "B" has prefix "$")",
      R"(tasks[1] "B": field "cost" has prefix "$" where tasks[0] "A" has no prefix: burn outputs of "cost" fail, as the amounts mix formats)"}},
    {"TotalLostBySuffix",
     R"({"style": {"table_columns": [{"field": "effort", "total": true}]}, "tasks": [
       {"name": "A", "effort": "4 h", "start": "2024-01-01", "end": "2024-01-02"},
       {"name": "B", "effort": "2 d", "start": "2024-01-01", "end": "2024-01-02"}]})",
     {R"(style.table_columns[0] "effort": no total is shown: the amounts disagree in suffix: tasks[0] "A" has suffix "h", tasks[1] "B" has suffix "d")"}},
    {"RollupSkipsASubtree",
     R"({"style": {"table_columns": ["name", {"field": "cost", "rollup": "sum"}]}, "tasks": [
       {"name": "P", "children": [
         {"name": "Q", "children": [
           {"name": "A", "cost": "$5", "start": "2024-01-01", "end": "2024-01-02"},
           {"name": "B", "cost": "€7", "start": "2024-01-01", "end": "2024-01-02"}]},
         {"name": "C", "cost": "$1", "start": "2024-01-01", "end": "2024-01-02"}]}]})",
     {R"(tasks[0].children[0] "Q": the "cost" rollup leaves out this subtree: its amounts disagree in prefix or suffix (style.table_columns[1] "cost"))",
      R"(tasks[0].children[0].children[1] "B": field "cost" has prefix "€" where tasks[0].children[0].children[0] "A" has prefix "$": burn outputs of "cost" fail, as the amounts mix formats)"}},
    {"BadColumnsFailTables",
     R"({"style": {"table_columns": [5]}, "tasks": [)" + OK + "]}",
     {R"(style.table_columns: tables fail: style.table_columns entries must be strings or objects with 'field')"}},
    {"UnknownTickFailsCharts",
     R"({"style": {"major_tick": "wek"}, "tasks": [)" + OK + "]}",
     {R"(style: charts fail: Unknown tick spec 'wek'. Use: year, quarter, month, week, day)"}},
    // Two years of days, padded by 14 days on each side: 759 labels on the 13.2 in left
    // beside the narrowest label pane (0.8 in); 25 months would fit.
    {"CrowdedTickLabels",
     R"({"style": {"major_tick": "day", "minor_tick": "day"}, "tasks": [{"name": "A",
       "start": "2024-01-01", "end": "2025-12-31"}]})",
     {R"(style.major_tick: "day" draws 759 tick labels on a bar pane of 13.20 in; they would overlap, so only 19 are shown, every 40th from "Dec 18" (try "quarter"))"}},
    // "auto" chooses a unit whose labels fit; it is checked like any setting.
    {"AutoTicksFit",
     R"({"style": {"major_tick": "auto", "minor_tick": "AUTO"}, "tasks": [{"name": "A",
       "start": "2024-01-01", "end": "2025-12-31"}]})",
     {}},
    {"AutoMinorBesideAnUnknownMajor",
     R"({"style": {"major_tick": "wek", "minor_tick": "auto"}, "tasks": [)" + OK + "]}",
     {R"(style: charts fail: Unknown tick spec 'wek'. Use: year, quarter, month, week, day)"}},
    // 13 month labels (0.66 in wide) fit beside a short row label (13.2 in of bar pane) but
    // not beside a long one: the row labels are measured when the pane's width decides.
    {"MonthsFitBesideShortLabels",
     R"({"style": {"major_tick": "month"}, "tasks": [{"name": "A",
       "start": "2024-01-10", "end": "2024-12-20"}]})",
     {}},
    {"LongLabelsNarrowTheBarPane",
     R"({"style": {"major_tick": "month"}, "tasks": [{"name": "A task whose name takes a good half of the width",
       "start": "2024-01-10", "end": "2024-12-20"}]})",
     {R"(style.major_tick: "month" draws 13 tick labels on a bar pane of 8.80 in; they would overlap, so only 7 are shown, every 2nd from "Jan '24" (try "quarter"))"}},
    // Monday to Friday with a named and an unnamed holiday.
    {"StartOnADayOff",
     R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"], "holidays": [
       {"date": "2025-12-25", "name": "Christmas"}, "2025-12-31"]}, "tasks": [
       {"name": "Weekend", "start": "2025-12-20", "duration": "2wd"},
       {"name": "Xmas", "start": "2025-12-25", "end": "2025-12-30"},
       {"name": "Eve", "start": "2025-12-31", "end": "2026-01-02"},
       {"name": "Monday", "start": "2025-12-22", "end": "2025-12-23"},
       {"id": "w", "name": "Chained", "end": "2025-12-27"},
       {"name": "After", "not_before": "w", "duration": "1wd"}]})",
     {R"(tasks[0] "Weekend": starts on Saturday 2025-12-20, not a working day)",
      R"(tasks[1] "Xmas": starts on 2025-12-25, a holiday ("Christmas"), not a working day)",
      R"(tasks[2] "Eve": starts on 2025-12-31, a holiday, not a working day)",
      R"(tasks[4] "Chained": end without a start: it draws no bar)",
      R"(tasks[5] "After": starts on Saturday 2025-12-27 where its not_before task ends, not a working day)"}},
    {"WorkingDaysWithoutACalendar",
     R"({"tasks": [{"name": "Build", "start": "2025-01-06", "duration": "5 WD"},
       {"name": "Test", "start": "2025-01-06", "duration": "5d"}]})",
     {R"(tasks[0] "Build": duration "5 WD" counts working days, but the plan has no calendar: every day counts as one)"}},
    {"CalendarKeyTypo",
     R"({"calendar": {"workday": ["mon"], "holiday_file": "x.ics", "colour": "red"}, "tasks": [)" +
         OK + "]}",
     {R"(calendar: unknown key "workday" (did you mean "workdays"?))",
      R"(calendar: unknown key "holiday_file" (did you mean "holidays_file"?))",
      R"(calendar: unknown key "colour")"}},
    {"DeadlineTheLinksCannotMeet",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "duration": "5d"},
       {"name": "B", "after": ["a"], "duration": "2d", "deadline": "2024-01-06"}]})",
     {R"(tasks[0] "A": total float -1 working day: its late finish 2024-01-05 is before its end 2024-01-06)",
      R"(tasks[1] "B": the links cannot meet its deadline 2024-01-06: they finish it on 2024-01-08, total float -1 working day)"}},
    // Without links of its own a task misses its deadline by its own dates.
    {"DeadlineItsOwnDatesMiss",
     R"({"tasks": [{"name": "C", "start": "2024-01-01", "duration": "5d", "deadline": "2024-01-03"}]})",
     {R"(tasks[0] "C": its dates miss its deadline 2024-01-03: it finishes on 2024-01-06, total float -2 working days)"}},
    // not_before alone starts a task where its predecessor ends, a Saturday here.
    {"NotBeforeStartOnADayOff",
     R"({"calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]},
       "tasks": [{"id": "a", "name": "A", "start": "2025-01-06", "duration": "5d"},
                 {"name": "B", "not_before": "a", "duration": "2wd"}]})",
     {R"(tasks[1] "B": starts on Saturday 2025-01-11 where its not_before task ends, not a working day)"}},
    {"WorkingDayLagWithoutACalendar",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2025-01-06", "duration": "5d"},
       {"name": "B", "after": [{"task": "a", "lag": "2wd"}, {"task": "a", "type": "SS", "lag": "1d"}],
        "duration": "2d"}]})",
     {R"(tasks[1] "B": after[0] lag "2wd" counts working days, but the plan has no calendar: every day counts as one)"}},
    {"GivenStartBreaksALink",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "duration": "5d"},
       {"name": "B", "after": ["a", {"task": "a", "type": "SS"}], "start": "2024-01-04",
        "duration": "2d"}]})",
     {R"(tasks[0] "A": total float -2 working days: its late finish 2024-01-04 is before its end 2024-01-06)",
      R"(tasks[1] "B": its given start 2024-01-04 breaks after[0] (FS from tasks[0] "A") by 2 working days)"}},
    // Broken, but the task is not the last: its predecessor keeps its float.
    {"GivenDatesBreakLinksWithoutNegativeFloat",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "duration": "5d"},
       {"name": "M", "milestone": true, "after": ["a"], "date": "2024-01-05"},
       {"id": "x", "name": "X", "start": "2024-01-01", "duration": "3d"},
       {"name": "P", "after": ["x"], "children": [{"name": "C", "start": "2024-01-02", "duration": "1d"}]},
       {"name": "Z", "start": "2024-01-01", "duration": "20d"}]})",
     {R"(tasks[1] "M": its date 2024-01-05 breaks after[0] (FS from tasks[0] "A") by 1 working day)",
      R"(tasks[3] "P": its start 2024-01-02, given by tasks[3].children[0] "C", breaks after[0] (FS from tasks[2] "X") by 2 working days)"}},
    // Links that start a task after the end it gives: one finding, and no bar.
    {"LinksStartATaskPastItsEnd",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2025-01-06", "duration": "5d"},
       {"name": "B", "after": ["a"], "end": "2025-01-08"}]})",
     {R"(tasks[1] "B": end 2025-01-08 is before the start its links allow, 2025-01-11: it draws no bar)"}},
    // Late dates that would fall before year 1 cost that task its float, and say so.
    {"LateDatesBeforeTheFirstYear",
     R"({"tasks": [{"name": "A", "start": "2025-01-06", "duration": "2d", "deadline": "0001-01-01"},
       {"name": "C", "start": "2025-01-06", "duration": "9d"}]})",
     {R"(tasks[0] "A": its late dates would fall before 0001-01-01: it has no float and no place on the critical path)"}},
    {"FinishLinkOnATaskWithoutDuration",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "duration": "5d"},
       {"name": "B", "after": [{"task": "a", "type": "sf"}], "end": "2024-01-09"}]})",
     {R"(tasks[1] "B": end without a start: it draws no bar)",
      R"(tasks[1] "B": after[0] (SF from tasks[0] "A") bounds the task's end, but the task has no duration: the link does not move its start)"}},
    {"NotBeforeList",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-03"},
       {"name": "B", "not_before": ["a"], "start": "2024-01-03", "end": "2024-01-05"}]})",
     {R"(tasks[1] "B": not_before ["a"] is ignored: the task has a start, which wins)",
      R"(tasks[1] "B": not_before ["a"] names no task)",
      R"(tasks[1] "B": not_before ["a"] is a list, but not_before names one task: list several predecessors in "after")"}},
    {"LinkKeyTypo",
     R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-03"},
       {"name": "B", "after": [{"task": "a", "typ": "SS"}], "duration": "1d", "deadlin": 5}]})",
     {R"(tasks[1] "B": unknown key "deadlin" (did you mean "deadline"?))",
      R"(tasks[1] "B": after[0]: unknown key "typ" (did you mean "type"?))"}},
    // Each finding where it stands in the file, whatever found it: the top level first.
    {"FindingsInFileOrder",
     R"({"tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05", "colr": "red"}],
       "style": {"background": "paper"}, "arrows": [{"from": "a", "to": "zz"}], "titel": "x"})",
     {R"(top level: unknown key "titel" (did you mean "title"?))",
      R"(tasks[0] "A": unknown key "colr" (did you mean "color"?))",
      R"(style.background: every output fails: invalid colour 'paper')",
      R"(arrows[0]: from "a" names no task: no arrow is drawn)",
      R"(arrows[0]: to "zz" names no task: no arrow is drawn)"}},
    // P's own five days end before B does; Q's ten days hold C.
    {"ParentDatesDoNotCoverAChild",
     R"({"tasks": [{"name": "P", "start": "2024-01-01", "duration": "5d", "children": [
         {"name": "A", "start": "2024-01-02", "end": "2024-01-04"},
         {"name": "B", "start": "2024-01-03", "end": "2024-01-09"}]},
       {"name": "Q", "start": "2024-01-01", "duration": "10d", "children": [
         {"name": "C", "start": "2024-01-02", "end": "2024-01-04"}]}]})",
     {R"(tasks[0] "P": its own dates, 2024-01-01 up to 2024-01-06, do not cover its children: tasks[0].children[1] "B" ends on 2024-01-09)"}},
    {"ChildStartsBeforeItsParent",
     R"({"tasks": [{"name": "P", "start": "2024-01-05", "end": "2024-01-20", "children": [
         {"name": "A", "start": "2024-01-02", "end": "2024-01-06"}]}]})",
     {R"(tasks[0] "P": its own dates, 2024-01-05 up to 2024-01-20, do not cover its children: tasks[0].children[0] "A" starts on 2024-01-02)"}},
    // Ids too short to guess from get no suggestion.
    {"UnknownReferencesNearAnId",
     R"({"tasks": [{"id": "design", "name": "Design", "start": "2024-01-01", "end": "2024-01-05"},
       {"name": "Build", "not_before": "desgn", "start": "2024-01-08", "end": "2024-01-09"}],
       "arrows": [{"from": "design", "to": "Design"}, {"from": "design", "to": "dx"}]})",
     {R"(tasks[1] "Build": not_before "desgn" is ignored: the task has a start, which wins)",
      R"(tasks[1] "Build": not_before "desgn" names no task (did you mean "design"?))",
      R"(arrows[0]: to "Design" names no task (did you mean "design"?): no arrow is drawn)",
      R"(arrows[1]: to "dx" names no task: no arrow is drawn)"}},
    // The style's marker is read once, for the first milestone that takes it.
    {"ColoursAndMarkersTheOutputsReject",
     R"({"style": {"colors": ["#123456", "bleu"], "milestone_marker": "Q"}, "tasks": [
       {"name": "A", "color": "gren", "start": "2024-01-01", "end": "2024-01-05"},
       {"name": "M", "milestone": true, "date": "2024-01-03"},
       {"name": "N", "milestone": true, "date": "2024-01-04", "marker": "zz"},
       {"name": "O", "milestone": true, "date": "2024-01-04"}],
       "arrows": [{"from": "a", "to": "a", "color": "#12345"}]})",
     {R"(style.colors[1]: every output fails: invalid colour 'bleu')",
      R"(style.milestone_marker: charts fail: unknown marker code 'Q')",
      R"(tasks[0] "A": color: every output that draws it fails: invalid colour 'gren')",
      R"(tasks[2] "N": marker: charts fail: unknown marker code 'zz')",
      R"(arrows[0]: color: charts fail: invalid colour '#12345')",
      R"(arrows[0]: from "a" names no task: no arrow is drawn)",
      R"(arrows[0]: to "a" names no task: no arrow is drawn)"}},
    // The critical colour fails only the charts that draw the critical path; the
    // progress colour only where a strip is drawn.
    {"ColoursOfTheCriticalPathAndProgress",
     R"({"style": {"critical_color": "nocolour", "progress_color": "zzz"}, "tasks": [
       {"name": "A", "start": "2024-01-01", "end": "2024-01-05", "progress": 50}]})",
     {R"(style.critical_color: charts with --critical-path fail: invalid colour 'nocolour')",
      R"(style.progress_color: charts fail: invalid colour 'zzz')"}},
    {"ProgressColourWithoutProgress",
     R"({"style": {"critical_path": true, "critical_color": "nocolour", "progress_color": "zzz"},
       "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})",
     {R"(style.critical_color: charts fail: invalid colour 'nocolour')"}},
    // One line per value, naming every sum that leaves it out.
    {"TextsThatAreNoAmountsInSummedFields",
     R"({"style": {"table_columns": ["name", {"field": "cost", "total": true},
                                       {"field": "hours", "rollup": true}, "note"]},
       "tasks": [{"name": "A", "cost": "TBD", "hours": "TBD", "note": "TBD",
                  "start": "2024-01-01", "end": "2024-01-05"},
                 {"name": "B", "cost": 100, "hours": "4 h", "start": "2024-01-01", "end": "2024-01-05"},
                 {"name": "C", "cost": " ", "start": "2024-01-01", "end": "2024-01-05"}]})",
     {R"(tasks[0] "A": field "cost" holds "TBD", which is not an amount: it is left out of the column's total and burn outputs)",
      R"(tasks[0] "A": field "hours" holds "TBD", which is not an amount: it is left out of the column's rollup)"}},
    // Codes the table would read as amounts: the first rewritten one of each column. Ids
    // show as written unless a task's id is a number.
    {"CodesTheTableWouldRewrite",
     R"({"style": {"table_columns": ["id", "ticket", {"field": "team", "kind": "text"}, "hours"]},
       "tasks": [{"id": 7, "name": "A", "ticket": "JIRA-0042", "team": "Team 01", "hours": "4 h",
                  "start": "2024-01-01", "end": "2024-01-05"},
                 {"id": "S-08", "name": "B", "ticket": "JIRA-0043", "start": "2024-01-01",
                  "end": "2024-01-05"}]})",
     {R"x(style.table_columns[0] "id": tables show "S-08" (tasks[1] "B") as "-S8": give the column "kind": "text" to show its texts as written)x", R"x(style.table_columns[1] "ticket": tables show "JIRA-0042" (tasks[0] "A") as "-JIRA42": give the column "kind": "text" to show its texts as written)x"}},
    // Dates that a 4 in page would cut: the table widens, names wrapped; without a width
    // the table it widens to fits as well.
    {"DrawnTableWidens",
     R"({"style": {"width": 4, "table_columns": ["name", "start", "end", "effective_start", "effective_end"]},
       "tasks": [{"name": "Pour slab", "start": "2024-01-01", "end": "2024-01-05"}]})",
     {R"(style.table_columns: drawn task tables are 5.65 in wide, not the style's 4.00 in, so that no text is cut, even with names wrapped)"}},
    // More values than the palette the style gives: the first that repeats a colour.
    {"ColoursThatRepeat",
     R"({"style": {"color_by": "owner", "colors": ["#111111", "#222222"]}, "tasks": [{"name": "T0", "owner": "O0", "start": "2024-01-01", "end": "2024-01-05"},{"name": "T1", "owner": "O1", "start": "2024-01-01", "end": "2024-01-05"},{"name": "T2", "owner": "O2", "start": "2024-01-01", "end": "2024-01-05"}]})",
     {R"(style.color_by: 3 values share 2 colours: "O2" looks like "O0"; give style.colors a colour for each value)"}},
    {"ProgressThatCannotBeRead",
     R"({"tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-03", "progress": 140},
       {"name": "B", "start": "2024-01-01", "end": "2024-01-03", "progress": "half"}]})",
     {R"(tasks[0] "A": progress 140 is outside 0 to 100: charts and tables that show progress fail on it)",
      R"(tasks[1] "B": progress "half" is not a number from 0 to 100 or a percentage such as "40%": charts and tables that show progress fail on it)"}},
    // Monday to Friday: A's ten working days run 6 to 17 January; by Friday the 10th four
    // have passed (40 % expected). B is on its line; the parent's roll-up is not reported.
    {"BehindItsDatesAtTheStatusDate",
     R"({"status_date": "2025-01-10", "calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]},
       "tasks": [{"name": "P", "children": [
         {"name": "A", "start": "2025-01-06", "duration": "10wd", "progress": "25%"},
         {"name": "B", "start": "2025-01-06", "duration": "10wd", "progress": 40},
         {"name": "C", "start": "2025-01-20", "duration": "5wd", "progress": 0}]}]})",
     {R"(tasks[0].children[0] "A": is 25% done on 2025-01-10, where its dates expect 40%: 1.5 working days behind)"}},
    {"NoStatusDateNoneBehind",
     R"({"tasks": [{"name": "A", "start": "2025-01-06", "duration": "10d", "progress": 0}]})",
     {}},
    {"ColourAndLabelFieldsThatNoTaskHas",
     R"({"style": {"color_by": "owner", "bar_labels": ["finish", "ownr", "owner"]},
       "tasks": [{"name": "A", "start": "2025-01-06", "duration": "2d"}]})",
     {R"(style.color_by: no task has a value for "owner": every bar keeps its usual colour and no legend is drawn)",
      R"(style.bar_labels[1]: no task has a value for "ownr": no bar label shows it)",
      R"(style.bar_labels[2]: no task has a value for "owner": no bar label shows it)"}},
    {"ColourAndLabelFieldTypos",
     R"({"style": {"color_by": "ownr", "bar_labels": ["onwer"]},
       "tasks": [{"name": "A", "owner": "Ann", "start": "2025-01-06", "duration": "2d"}]})",
     {R"(style.color_by: no task has a value for "ownr": every bar keeps its usual colour and no legend is drawn (did you mean "owner"?))",
      R"(style.bar_labels[0]: no task has a value for "onwer": no bar label shows it (did you mean "owner"?))"}},
    {"ColourAndLabelSettingsThatFail",
     R"({"style": {"color_by": 3, "bar_labels": "owner"},
       "tasks": [{"name": "A", "start": "2025-01-06", "duration": "2d"}]})",
     {R"(style: charts fail: style color_by must be a field name, not 3)",
      R"(style: charts fail: style bar_labels must be a list of field names, not 'owner')"}},
};

// Each instantiation is named after Case::name. gtest accepts only letters, digits and underscores
// in those names and needs them to be distinct, so a new case needs a new identifier-like name.
INSTANTIATE_TEST_SUITE_P(Check, Findings, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// What --check says of thinned tick labels is what the chart draws: the count, the step and
// the first label kept, over plans that thin or keep every label, beside short and long row
// labels, with ticks on either side.
TEST(Check, KeptTickLabelsAreTheChartsLabels) {
    // Long enough to narrow the bar pane. With the month plan it turns 13 labels that fit into 13
    // that must be thinned, as the LongLabelsNarrowTheBarPane case shows (8.80 in instead of 13.20
    // in).
    const std::string long_name = "A task whose name takes a good half of the width";
    // The plans mix tick units, both tick positions, explicit widths and a larger font, so that
    // some thin their labels and others keep every one.
    const std::vector<std::string> plans = {
        R"({"style": {"major_tick": "day", "minor_tick": "day"}, "tasks": [{"name": "A",
            "start": "2024-01-01", "end": "2025-12-31"}]})",
        R"({"style": {"major_tick": "month"}, "tasks": [{"name": ")" + long_name +
            R"(", "start": "2024-01-10", "end": "2024-12-20"}]})",
        R"({"style": {"major_tick": "month"}, "tasks": [{"name": "A",
            "start": "2024-01-10", "end": "2024-12-20"}]})",
        R"({"style": {"major_tick": "week", "tick_position": "bottom", "width": 9},
            "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-09-30"}]})",
        R"({"style": {"major_tick": "week", "tick_position": "both", "font_size": 16},
            "tasks": [{"name": ")" +
            long_name + R"(", "start": "2023-03-01",
            "end": "2024-02-20"}]})",
        R"({"style": {"major_tick": "quarter", "width": 4}, "tasks": [{"name": "A",
            "start": "2020-01-01", "end": "2029-12-31"}]})",
        R"({"style": {"major_tick": "year"}, "tasks": [{"name": "A",
            "start": "1990-01-01", "end": "2029-12-31"}]})",
    };
    // Counts the plans whose chart blanked some labels. The assertions at the end require both the
    // thinning path and the keep-everything path to have run.
    std::size_t thinned = 0;
    for (const std::string& plan : plans) {
        // Attaches the plan text to every failure inside this iteration, so a failure shows which
        // plan it came from.
        SCOPED_TRACE(plan);
        Json data = quorvane::support::parse_json_text(plan);
        quorvane::ChartConfig config = quorvane::parse_chart(data);
        // Builds the real figure from the same configuration the checker receives, so the labels
        // compared below are the ones a drawn chart would carry.
        const quorvane::plot::Figure figure = quorvane::render::build_chart_figure(config, {});
        // The second pane is taken as the bar pane: its x axis holds the major tick positions and
        // their labels.
        const quorvane::plot::Pane& bars = figure.panes[1];
        // Ticks that fall outside x_left..x_right are skipped, since the chart never draws them. A
        // label the chart thinned out is kept here as an empty string.
        std::vector<std::string> inside;  // every label position inside the pane
        std::vector<std::string> drawn;
        for (std::size_t i = 0; i < bars.x_axis.major.size(); ++i) {
            double x = bars.x_axis.major[i];
            if (x < bars.x_left || x > bars.x_right)
                continue;
            inside.push_back(bars.x_axis.labels[i]);
            // An empty string marks a label the chart dropped to avoid overlap, so drawn holds
            // only the labels that actually appear.
            if (!bars.x_axis.labels[i].empty())
                drawn.push_back(bars.x_axis.labels[i]);
        }
        // Every plan must show at least one label. This also guards drawn.front(), which is used
        // further down.
        ASSERT_FALSE(drawn.empty());
        std::vector<std::string> lines = check(plan);
        // When nothing was blanked, the checker must stay silent, since these plans have nothing
        // else to report.
        if (drawn.size() == inside.size()) {
            EXPECT_EQ(lines, std::vector<std::string>{});
            continue;
        }
        ++thinned;
        // Starts at 1 and walks to the first label kept after index 0, which gives the thinning
        // step. For example, labels "Jan '24", "", "Mar '24" give a step of 2.
        std::size_t step = 1;
        while (inside[step].empty())
            ++step;
        // English ordinal suffix, with the teens always "th": 1 gives "1st", 2 "2nd", 11 "11th"
        // (11 % 100 / 10 == 1), 22 "22nd", 40 "40th", 112 "112th".
        auto ordinal = [](std::size_t n) {
            const char* suffix = n % 100 / 10 == 1 ? "th"
                                 : n % 10 == 1     ? "st"
                                 : n % 10 == 2     ? "nd"
                                 : n % 10 == 3     ? "rd"
                                                   : "th";
            return std::to_string(n) + suffix;
        };
        // The width in inches sits between these two fragments and is not recomputed here, so the
        // line is checked in pieces instead of compared whole.
        std::string said = " tick labels on a bar pane of ";
        // Rebuilt from what the figure draws. For the two-year day plan, 759 labels with a step of
        // 40 keep indices 0, 40, …, 720, which is 19 labels starting at the first one.
        std::string kept = "; they would overlap, so only " + std::to_string(drawn.size()) +
                           " are shown, every " + ordinal(step) + " from \"" + drawn.front() + "\"";
        // Exactly one finding is expected: the thinning note is the only thing these plans give
        // rise to.
        ASSERT_EQ(lines.size(), 1u);
        // The count in the message must be every label position inside the pane, blanked ones
        // included, not just the ones drawn.
        EXPECT_NE(lines[0].find(" draws " + std::to_string(inside.size()) + said),
                  std::string::npos);
        EXPECT_NE(lines[0].find(kept), std::string::npos) << lines[0];
        // The kept labels must be exactly indices 0, step, 2·step and so on. That proves the chart
        // thins on a fixed stride starting with the first label, as the message claims.
        for (std::size_t i = 0; i < inside.size(); ++i)
            EXPECT_EQ(inside[i].empty(), i % step != 0) << i;
    }
    // At least three plans must thin and at least one must keep every label, so neither branch of
    // the loop can silently go unused.
    EXPECT_GE(thinned, 3u);
    EXPECT_LT(thinned, plans.size());
}

// Same as check, but passes command-line settings through CheckOptions so that flags such as
// --burn-field and --date-line are checked against the plan.
std::vector<std::string> check_with(const std::string& json,
                                    const quorvane::check::CheckOptions& options) {
    Json data = quorvane::support::parse_json_text(json);
    return lines_of(check_plan(data, quorvane::parse_chart(data), options));
}

// Two tasks whose "hours" are "4 h" and "TBD", so that a burn field either reads an amount or
// meets a text that is not one. The chart spans 2023-12-31 to 2024-01-06 according to the expected
// message.
TEST(Check, CommandLineValuesTheOutputsWouldTake) {
    const std::string plan = R"({"tasks": [
        {"name": "A", "hours": "4 h", "start": "2024-01-01", "end": "2024-01-05"},
        {"name": "B", "hours": "TBD", "start": "2024-01-02", "end": "2024-01-05"}]})";
    // Stands in for the date reader: "today" becomes 2030-01-01 so the outcome does not depend on
    // the day the test runs, and every other text goes through read_date with the given format.
    auto read = [](const std::string& text, const std::string& format) {
        return text == "today" ? quorvane::support::make_date(2030, 1, 1)
                               : quorvane::support::read_date(text, format);
    };
    // Designated initializers set only the options a case is about and leave every other field at
    // its default.
    struct Options {
        const char* what;
        quorvane::check::CheckOptions options;
        std::vector<std::string> lines;
    };
    // "hour" names no field that any task holds, but it is one edit from "hours", which gets the
    // suggestion. "hours" itself passes, and only B's "TBD" is reported. An unreadable date or
    // colour is reported as a failure of the charts rather than thrown.
    const std::vector<Options> cases = {
        {"a field no task holds, near one that some do",
         {.burn_field = "hour"},
         {R"(--burn-field "hour": no task holds an amount in it: burn outputs fail (did you mean "hours"?))"}},
        {"the burn field with a text that is no amount",
         {.burn_field = "hours"},
         {R"(tasks[1] "B": field "hours" holds "TBD", which is not an amount: it is left out of burn outputs)"}},
        {"a date line inside the chart", {.date_line = "2024-01-03", .read_date_line = read}, {}},
        {"today, long after the plan",
         {.date_line = "today", .read_date_line = read},
         {"--date-line: 2030-01-01 is outside the chart, which runs from 2023-12-31 to 2024-01-06: "
          "no line is drawn"}},
        {"a date line that does not read",
         {.date_line = "2024-13-03", .read_date_line = read},
         {"--date-line: charts fail: date '2024-13-03' does not match format '%Y-%m-%d'"}},
        {"a date line colour",
         {.date_line_color = "blu"},
         {"--date-line-color: charts fail: invalid colour 'blu'"}},
    };
    // Each case runs on the same plan, and SCOPED_TRACE names the case in any failure.
    for (const Options& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_with(plan, c.options), c.lines);
    }
}

// "duraton" is one insertion from "duration" and "strat" one swap of adjacent letters from
// "start". "END" against "end" shows that case is ignored. "cost" to "color" needs two
// substitutions and one insertion, giving 3.
TEST(Check, KeyDistanceCountsTranspositionsAsOneEdit) {
    EXPECT_EQ(quorvane::check::key_distance("duraton", "duration"), 1u);
    EXPECT_EQ(quorvane::check::key_distance("strat", "start"), 1u);
    EXPECT_EQ(quorvane::check::key_distance("END", "end"), 0u);
    EXPECT_EQ(quorvane::check::key_distance("cost", "color"), 3u);
}

// The count decides between the no-problem text, the singular and the plural.
TEST(Check, Summary) {
    EXPECT_EQ(quorvane::check::summary(0), "no problems found");
    EXPECT_EQ(quorvane::check::summary(1), "1 warning");
    EXPECT_EQ(quorvane::check::summary(2), "2 warnings");
}

// The actual plan gives Build a different id and has two Tests without ids. One finding says those
// two are paired by position, and the other says Build shows as removed and added. A plan compared
// with itself gives no finding.
TEST(Check, MatchingFindsRenamedIdsAndAmbiguousPaths) {
    auto planned = parse(R"({"tasks": [{"id": "a1", "name": "Build", "start": "2024-01-01",
        "end": "2024-01-05"}, {"name": "Test", "start": "2024-01-05", "end": "2024-01-06"}]})");
    auto actual = parse(R"({"tasks": [{"id": "b1", "name": "Build", "start": "2024-01-01",
        "end": "2024-01-07"}, {"name": "Test", "start": "2024-01-07", "end": "2024-01-08"},
        {"name": "Test", "start": "2024-01-08", "end": "2024-01-09"}]})");
    EXPECT_EQ(
        lines_of(check_matching(planned, actual, "plan.json")),
        (std::vector<std::string>{
            R"(tasks[2] "Test": has the same name path as tasks[1] "Test" and no id: compare matches them by position)",
            R"(tasks[0] "Build": matches no task of plan.json, though tasks[0] "Build" there has the same name: it shows as removed and added (give both the same id))"}));
    EXPECT_TRUE(check_matching(planned, planned, "plan.json").empty());
}

// Ids "7" and 7 pair because compare matches ids by text, and that earns a finding because
// not_before and arrows keep them apart. 8 and 8 are numbers on both sides, so nothing is said. 9
// and 9.0 do not pair, so Ship falls under the same-name finding.
TEST(Check, MatchingNamesIdsThatPairOnlyAcrossKinds) {
    auto planned = parse(R"({"tasks": [{"id": "7", "name": "Build", "start": "2024-01-01",
        "end": "2024-01-05"}, {"id": 8, "name": "Test", "start": "2024-01-05",
        "end": "2024-01-06"}, {"id": 9, "name": "Ship", "start": "2024-01-06"}]})");
    auto actual = parse(R"({"tasks": [{"id": 7, "name": "Build", "start": "2024-01-01",
        "end": "2024-01-05"}, {"id": 8, "name": "Test", "start": "2024-01-05",
        "end": "2024-01-06"}, {"id": 9.0, "name": "Ship", "start": "2024-01-06"}]})");
    // 9 and 9.0 are one id to not_before but two keys to compare: they do not pair, and the
    // finding about names says so.
    EXPECT_EQ(
        lines_of(check_matching(planned, actual, "plan.json")),
        (std::vector<std::string>{
            R"(tasks[0] "Build": id 7 pairs with tasks[0] "Build" of plan.json, whose id is "7": compare matches ids by their text, while not_before and arrows tell them apart)",
            R"(tasks[2] "Ship": matches no task of plan.json, though tasks[2] "Ship" there has the same name: it shows as removed and added (give both the same id))"}));
}

// Many tasks of one name: the planned tasks are grouped by name once, so each actual task
// costs a few lookups, however many planned tasks share its name.
TEST(Check, MatchingManyTasksOfOneNameCostsEachTaskOnce) {
    // The actual plan has 6000 tasks named X with ids 1..6000, and the planned plan has the first
    // 3000 of them. Changing the id at index 1500 (id 1501) to "gone" leaves actual tasks[1500]
    // and ids 3001..6000 unmatched: N + 1 = 3001 lines.
    constexpr int N = 3000;
    Json planned_tasks = Json::array();
    Json actual_tasks = Json::array();
    for (int i = 1; i <= 2 * N; ++i) {
        Json task = {{"name", "X"}, {"id", i}, {"start", "2024-01-01"}, {"end", "2024-01-02"}};
        if (i <= N)
            planned_tasks.push_back(task);
        actual_tasks.push_back(task);
    }
    // One planned task without a match, in the middle: every unmatched actual task names it.
    planned_tasks[N / 2]["id"] = "gone";
    auto planned = parse(Json{{"tasks", planned_tasks}}.dump());
    auto actual = parse(Json{{"tasks", actual_tasks}}.dump());
    std::uint64_t steps = 0;
    // The last argument collects the matcher's work count, so the test can bound the cost and not
    // just the result.
    auto lines = lines_of(check_matching(planned, actual, "plan.json", &steps));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(N + 1));
    // Unmatched tasks come out in the actual plan's order, first index 1500 and last index 5999.
    // Each names planned tasks[1500], the only planned X left unpaired.
    EXPECT_EQ(
        lines.front(),
        R"(tasks[1500] "X": matches no task of plan.json, though tasks[1500] "X" there has the same name: it shows as removed and added (give both the same id))");
    EXPECT_EQ(
        lines.back(),
        R"(tasks[5999] "X": matches no task of plan.json, though tasks[1500] "X" there has the same name: it shows as removed and added (give both the same id))");
    EXPECT_GT(steps, 0u);
    // The bound is twice the 9000 tasks of both plans, 18000 steps. Comparing every actual task
    // with every planned task of the same name would take about 3000 × 6000.
    EXPECT_LE(steps, 2u * (N + 2 * N));
}

// Every style key of the table reaches its own Style field, and only that one.
TEST(Check, StyleKeysAreTheKeysTheReaderTakes) {
    // Gives each style key a distinct integer, 1 for the first key, 2 for the second and so on. A
    // key read into the wrong field would then show another key's number.
    Json style = Json::object();
    int n = 0;
    for (auto key : quorvane::model::STYLE_KEYS)
        style[std::string(key)] = ++n;
    quorvane::Style s = quorvane::reading::_parse_style(style);
    // Assumes STYLE_TABLE lists the keys in the same order as STYLE_KEYS, so entry i must hold i +
    // 1. The pointer to member reaches the Style field that the entry names.
    for (std::size_t i = 0; i < quorvane::model::STYLE_TABLE.size(); ++i) {
        const auto& key = quorvane::model::STYLE_TABLE[i];
        EXPECT_EQ(s.*key.member, Json(static_cast<int>(i) + 1)) << key.key;
    }
}

// The schema's style says what the table says: the same descriptions and defaults.
TEST(Check, SchemaStyleAgreesWithTheStyleTable) {
    // Reads the schema file at the path QUORVANE_SCHEMA gives, and stops the test with that path
    // when the file cannot be opened.
    std::ifstream in(QUORVANE_SCHEMA);
    ASSERT_TRUE(in) << QUORVANE_SCHEMA;
    Json properties = Json::parse(in).at("$defs").at("style").at("properties");
    const quorvane::Style defaults;
    for (const auto& key : quorvane::model::STYLE_TABLE) {
        const Json& entry = properties.at(std::string(key.key));
        EXPECT_EQ(entry.value("description", ""), key.description) << key.key;
        // A key without a default in the schema is compared as null.
        Json given = entry.contains("default") ? entry.at("default") : Json();
        Json model = defaults.*key.member;
        // The model keeps a tick unit it does not have as null, while the schema's default shows
        // the unit that is used, which is the entry's absent_means text.
        if (model.is_null())  // an absent tick unit: the schema shows the unit used
            model = std::string(key.absent_means);
        // Numbers are compared as doubles, so a schema's 1 and a model's 1.0, or two spellings of
        // 0.4, count as equal.
        if (model.is_number()) {
            EXPECT_DOUBLE_EQ(given.get<double>(), model.get<double>()) << key.key;
        } else {
            EXPECT_EQ(given, model) << key.key;
        }
    }
}

// The schema names exactly the keys the reader takes, object by object.
TEST(Check, SchemaAndReaderAgreeOnKeys) {
    std::ifstream in(QUORVANE_SCHEMA);
    ASSERT_TRUE(in) << QUORVANE_SCHEMA;
    Json schema = Json::parse(in);
    // Collects the property names of one schema object as a sorted set, so the order in which keys
    // are written in the schema or the reader does not matter.
    auto keys = [](const Json& object) {
        std::set<std::string> names;
        for (const auto& [key, value] : object.at("properties").items())
            names.insert(key);
        return names;
    };
    auto list = [](const auto& array) { return std::set<std::string>(array.begin(), array.end()); };
    std::set<std::string> top = keys(schema);
    // The comparison is exact both ways, so the editor-only "$schema" property is dropped before
    // it is made.
    top.erase("$schema");  // an editor's key, which the reader ignores
    EXPECT_EQ(top, list(quorvane::reading::TOP_LEVEL_KEYS));
    // Task objects in the schema hold both the reader's known task keys and the planning keys, so
    // the two lists are merged before comparing.
    std::set<std::string> task_keys = list(quorvane::reading::KNOWN_TASK_KEYS);
    for (auto key : quorvane::reading::PLANNING_TASK_KEYS)
        task_keys.insert(std::string(key));
    EXPECT_EQ(keys(schema.at("$defs").at("task")), task_keys);
    EXPECT_EQ(keys(schema.at("$defs").at("style")), list(quorvane::model::STYLE_KEYS));
    EXPECT_EQ(keys(schema.at("$defs").at("arrow")), list(quorvane::reading::ARROW_KEYS));
    EXPECT_EQ(keys(schema.at("$defs").at("calendar")), list(quorvane::reading::CALENDAR_KEYS));
}

// A file that is no plan fails as the outputs' reading fails, as a reading error; a plan
// that reads is checked, whatever the checks find.
TEST(Check, AFileThatDoesNotReadIsAReadingError) {
    // Gives each written file a scratch directory.
    quorvane::testing::TempDir dir;
    // Writes the text to a file, runs the file check on it, and returns the kind of the
    // quorvane::Error it throws, or nullopt when it returns normally.
    auto kind_of = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before check_file reads it.
        std::ofstream(dir.file(name)) << text;
        try {
            quorvane::check::check_file(dir.file(name));
        } catch (const quorvane::Error& e) {
            return std::optional<quorvane::ErrorKind>(e.kind());
        }
        return std::optional<quorvane::ErrorKind>();
    };
    // Truncated JSON and a start that is no date both fail as reading errors.
    EXPECT_EQ(kind_of("broken.json", R"({"tasks": [)"), quorvane::ErrorKind::reading);
    EXPECT_EQ(kind_of("date.json", R"({"tasks": [{"name": "A", "start": "soon"}]})"),
              quorvane::ErrorKind::reading);
    // A start without an end draws no bar and is reported as a finding, yet the file reads, so no
    // error is thrown.
    EXPECT_EQ(kind_of("odd.json", R"({"tasks": [{"name": "A", "start": "2025-01-01"}]})"),
              std::nullopt);
}

}  // namespace
