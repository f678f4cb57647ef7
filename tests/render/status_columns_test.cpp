// The status report's table columns: percent_complete and finish, and the compare table's
// planned dates and slips.
#include "render/status_columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "render/compare_table.hpp"
#include "render/table_columns.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::plan;
using Texts = std::vector<std::string>;

Texts column_of(const ChartConfig& config, const std::string& field) {
    ColumnRecord column = make_column(field);
    Texts out;
    for (const Row& row : testing::rows_for(config, 0))
        out.push_back(_row_table_cell(row, column));
    return out;
}

TEST(StatusColumns, PercentCompleteAndFinish) {
    ChartConfig config = plan(R"({"calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]},
        "tasks": [
        {"name": "P", "children": [
            {"name": "A", "start": "2025-01-09", "duration": "3wd", "progress": "12.5%"},
            {"name": "B", "start": "2025-01-06", "duration": "1wd"}]},
        {"name": "M", "milestone": true, "date": "2025-01-11"},
        {"name": "Own", "start": "2025-01-06", "end": "2025-01-08", "finish": "soon",
         "percent_complete": "n/a", "progress": 50}]})");
    // P: three working days at 12.5 % and one at none: 9.375 % shows as 9 %.
    EXPECT_EQ(column_of(config, "percent_complete"), (Texts{"9%", "13%", "", "", "n/a"}));
    EXPECT_EQ(column_of(config, "finish"),
              (Texts{"2025-01-13", "2025-01-13", "2025-01-06", "2025-01-11", "soon"}));
    EXPECT_EQ(_default_table_title("percent_complete"), "% Complete");
    EXPECT_EQ(_default_table_title("finish"), "Finish");
}

using Pair = quorvane::testing::ComparePair;

// Moved 32 days at the same length, stretched by two weeks, removed, added, a milestone
// brought forward: the Offset column shows only the change of length; the slips show the
// shifts of each end.
TEST(StatusColumns, CompareSlips) {
    Pair pair(R"({"tasks": [
        {"id": "m", "name": "Moved", "start": "2025-01-01", "end": "2025-01-11"},
        {"id": "s", "name": "Stretched", "start": "2025-01-01", "end": "2025-01-11"},
        {"id": "r", "name": "Removed", "start": "2025-01-01", "end": "2025-01-05"},
        {"id": "k", "name": "Kick-off", "milestone": true, "date": "2025-02-10"}]})",
              R"({"tasks": [
        {"id": "m", "name": "Moved", "start": "2025-02-02", "end": "2025-02-12"},
        {"id": "s", "name": "Stretched", "start": "2025-01-01", "end": "2025-01-25"},
        {"id": "a", "name": "Added", "start": "2025-01-03", "end": "2025-01-04"},
        {"id": "k", "name": "Kick-off", "milestone": true, "date": "2025-02-07"}]})");
    EXPECT_EQ(pair.cells("name"), (Texts{"Moved", "Stretched", "Removed", "(Added)", "Kick-off"}));
    EXPECT_EQ(pair.cells("offset"), (Texts{"0d", "+2w", "Removed", "Added", "-3d"}));
    EXPECT_EQ(pair.cells("start_slip"), (Texts{"+32d", "0d", "", "", "-3d"}));
    EXPECT_EQ(pair.cells("end_slip"), (Texts{"+32d", "+2w", "", "", "-3d"}));
    EXPECT_EQ(pair.cells("planned_start"),
              (Texts{"2025-01-01", "2025-01-01", "2025-01-01", "", "2025-02-10"}));
    EXPECT_EQ(pair.cells("planned_end"),
              (Texts{"2025-01-11", "2025-01-11", "2025-01-05", "", "2025-02-10"}));
    EXPECT_EQ(_default_table_title("start_slip"), "Start Slip");
    EXPECT_EQ(_default_table_title("planned_end"), "Planned End");
}

// With a calendar, slips count working days: a task of unchanged working length that now
// crosses one more weekend has not slipped; a three-working-day slip over a weekend is +3wd.
// The Offset column keeps counting days.
TEST(StatusColumns, CompareSlipsInWorkingDays) {
    const std::string calendar =
        R"("calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"]}, )";
    Pair pair(R"({)" + calendar + R"("tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "3wd"},
        {"id": "b", "name": "B", "start": "2025-01-06", "duration": "2wd"}]})",
              R"({)" + calendar + R"("tasks": [
        {"id": "a", "name": "A", "start": "2025-01-09", "duration": "3wd"},
        {"id": "b", "name": "B", "start": "2025-01-09", "duration": "2wd"}]})");
    // A: Mon-Wed became Thu-Mon (three working days later); B: Mon-Tue became Thu-Fri.
    EXPECT_EQ(pair.cells("start_slip"), (Texts{"+3wd", "+3wd"}));
    EXPECT_EQ(pair.cells("end_slip"), (Texts{"+3wd", "+3wd"}));
    EXPECT_EQ(pair.cells("offset"), (Texts{"+2d", "0d"}));
    Pair same(R"({)" + calendar + R"("tasks": [{"id": "a", "name": "A", "start": "2025-01-06",
        "duration": "1wd"}]})",
              R"({)" + calendar + R"("tasks": [{"id": "a", "name": "A", "start": "2025-01-06",
        "duration": "1wd"}]})");
    EXPECT_EQ(same.cells("end_slip"), (Texts{"0wd"}));
}

TEST(StatusColumns, ATasksOwnFieldWinsInCompareTables) {
    Pair pair(
        R"({"tasks": [{"id": "a", "name": "A", "start": "2025-01-01", "end": "2025-01-03",
                              "start_slip": "agreed"}]})",
        R"({"tasks": [{"id": "a", "name": "A", "start": "2025-01-02", "end": "2025-01-04"}]})");
    EXPECT_EQ(pair.cells("start_slip"), (Texts{"agreed"}));
    EXPECT_EQ(pair.cells("end_slip"), (Texts{"+1d"}));
}

}  // namespace
}  // namespace quorvane::render
