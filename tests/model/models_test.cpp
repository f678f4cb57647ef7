/*
 * Tests the plan model. Plans built in code go through schedule_plan, and the effective dates of
 * their first top-level task are compared. A parent takes the earliest start and latest end of its
 * dated descendants, and its own given dates win over them. A milestone ignores its children. The
 * file also pins each Style default, checks that every Style holds its own copy of DEFAULT_PALETTE
 * even before main, and checks the defaults of Arrow, Task and ChartConfig.
 */
#include "quorvane/models.hpp"

#include <gtest/gtest.h>

#include "plan_helpers.hpp"

namespace quorvane {
namespace {

using quorvane::testing::ymd;

// Either date may be std::nullopt, which leaves that end of the task open.
Task dated(const std::string& name, std::optional<Date> start, std::optional<Date> end) {
    Task task{.name = name};
    task.start = start;
    task.end = end;
    return task;
}

// The effective dates the schedule gives the first top-level task of a plan built in code.
std::pair<std::optional<Date>, std::optional<Date>> effective(const ChartConfig& plan) {
    // The schedule is rebuilt on every call, so edits made to the plan between calls show up in
    // the next result.
    Schedule schedule = schedule_plan(plan);
    // at(0) throws on a plan with no tasks, where indexing would not.
    const ScheduledTask& dates = schedule.of(plan.tasks.at(0));
    return {dates.effective_start, dates.effective_end};
}

using Dates = std::pair<std::optional<Date>, std::optional<Date>>;

TEST(Task, ParentWithoutDatesAndUndatedChildrenHasNoEffectiveDates) {
    // Neither child has a date, so the parent has nothing to take its dates from.
    ChartConfig plan{
        .tasks = {Task{.name = "P", .children = {Task{.name = "A"}, Task{.name = "B"}}}}};
    EXPECT_TRUE(plan.tasks[0].is_parent());
    EXPECT_EQ(effective(plan), Dates{});
    EXPECT_FALSE(Task{.name = "leaf"}.is_parent());
}

TEST(Task, ParentDatesComeFromChildrenUnlessGiven) {
    ChartConfig plan{.tasks = {Task{.name = "P",
                                    .children = {dated("A", ymd(2024, 1, 10), ymd(2024, 1, 20)),
                                                 dated("B", ymd(2024, 1, 5), std::nullopt),
                                                 dated("C", std::nullopt, ymd(2024, 2, 1)),
                                                 Task{.name = "D"}}}}};
    // The starts are 10 Jan and 5 Jan, so the earliest, 5 Jan, wins. The ends are 20 Jan and 1
    // Feb, so the latest, 1 Feb, wins. D has no dates and adds nothing.
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 1, 5), ymd(2024, 2, 1)));

    // An explicit date wins even when a child lies outside it; the other end still
    // comes from the children.
    plan.tasks[0].start = ymd(2024, 1, 15);
    // A starts 10 Jan and B starts 5 Jan, both before the given 15 Jan, yet the given start
    // stands.
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 1, 15), ymd(2024, 2, 1)));
    plan.tasks[0].end = ymd(2024, 1, 16);
    // The given end, 16 Jan, replaces the children's 1 Feb even though it lies before their ends.
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 1, 15), ymd(2024, 1, 16)));
}

TEST(Task, EffectiveDatesReachThroughEveryLevel) {
    Task grandchild = dated("G", ymd(2024, 3, 1), ymd(2024, 3, 9));
    ChartConfig plan{
        .tasks = {Task{.name = "R", .children = {Task{.name = "C", .children = {grandchild}}}}}};
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 3, 1), ymd(2024, 3, 9)));
    // Moving the grandchild's end changes the root's end, so dates pass up through two levels.
    plan.tasks[0].children[0].children[0].end = ymd(2024, 4, 1);
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 3, 1), ymd(2024, 4, 1)));
}

TEST(Task, MilestoneUsesItsOwnDateOnly) {
    // The child spans the whole of 2024, but the milestone takes no dates from it.
    ChartConfig plan{.tasks = {Task{.name = "M",
                                    .milestone = true,
                                    .children = {dated("A", ymd(2024, 1, 1), ymd(2024, 12, 31))}}}};
    Task& milestone = plan.tasks[0];
    EXPECT_EQ(effective(plan), Dates{});
    milestone.end = ymd(2024, 6, 1);  // an end alone gives no date
    EXPECT_EQ(effective(plan), Dates{});

    milestone.start = ymd(2024, 5, 1);
    // A start alone is enough: the milestone is one day, with start and end both 5 May.
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 5, 1), ymd(2024, 5, 1)));

    // milestone_date wins over start.
    milestone.milestone_date = ymd(2024, 5, 20);
    EXPECT_EQ(effective(plan), Dates(ymd(2024, 5, 20), ymd(2024, 5, 20)));
}

TEST(Style, DefaultsOfAllFields) {
    Style s;
    // Json compares 14 and 14.0 as equal, so the type is checked separately: width must stay a
    // float.
    EXPECT_EQ(s.width, Json(14.0));
    EXPECT_TRUE(s.width.is_number_float());
    EXPECT_EQ(s.row_height, Json(0.3));
    EXPECT_EQ(s.bar_height, Json(0.5));
    EXPECT_EQ(s.font_size, Json(12.0));
    EXPECT_EQ(s.indent_size, Json(3));
    // indent_size must stay an integer, for the same reason.
    EXPECT_TRUE(s.indent_size.is_number_integer());
    EXPECT_EQ(s.label_fraction, Json(0.0));
    EXPECT_EQ(s.subtask_lightening_pct, Json(0.0));
    EXPECT_EQ(s.colors, Json(DEFAULT_PALETTE));
    EXPECT_EQ(s.background, Json("#FFFFFF"));
    EXPECT_EQ(s.grid_color, Json("#E0E0E0"));
    EXPECT_EQ(s.row_band_color, Json("#F5F5F5"));
    EXPECT_EQ(s.milestone_color, Json("#FFD700"));
    EXPECT_EQ(s.milestone_marker, Json("D"));
    EXPECT_EQ(s.milestone_size, Json(14.0));
    // Null ticks mean no tick spacing is given by default.
    EXPECT_TRUE(s.major_tick.is_null());
    EXPECT_TRUE(s.minor_tick.is_null());
    EXPECT_EQ(s.major_grid_width, Json(2.0));
    EXPECT_EQ(s.minor_grid_width, Json(1.5));
    EXPECT_EQ(s.bold_tasks, Json(true));
    EXPECT_EQ(s.number_tasks, Json(true));
    EXPECT_EQ(s.table_colorize, Json(true));
    EXPECT_EQ(s.table_show_markers, Json(true));
    EXPECT_EQ(s.tick_position, Json("top"));
    // table_columns defaults to an empty array, not null.
    EXPECT_EQ(s.table_columns, Json::array());
}

// Styles made during static initialisation, before main, already get the palette.
const Style style_made_before_main;

TEST(Style, PaletteIsReadyForStylesMadeBeforeMain) {
    // This passes only if DEFAULT_PALETTE is ready before this static Style is built, whatever the
    // order of initialisation across files.
    EXPECT_EQ(style_made_before_main.colors, Json(DEFAULT_PALETTE));
    EXPECT_EQ(style_made_before_main.colors.size(), 10U);
}

TEST(Style, EachStyleOwnsItsPalette) {
    EXPECT_EQ(DEFAULT_PALETTE,
              (std::vector<std::string>{"#4472C4", "#ED7D31", "#70AD47", "#FF5757", "#9DC3E6",
                                        "#FFC000", "#7030A0", "#00B0F0", "#FF0066", "#00B050"}));
    Style a;
    Style b;
    // Writing into a's palette must leave b, new Styles and DEFAULT_PALETTE itself unchanged.
    a.colors[0] = "#000000";
    a.colors.push_back("#111111");
    EXPECT_EQ(b.colors, Json(DEFAULT_PALETTE));
    EXPECT_EQ(Style{}.colors, Json(DEFAULT_PALETTE));
    EXPECT_EQ(DEFAULT_PALETTE[0], "#4472C4");
}

TEST(Records, DefaultsAndNamedConstruction) {
    // to_id is built from the number 7, and its text form is "7".
    Arrow arrow{.from_id = "a", .to_id = 7};
    EXPECT_EQ(arrow.color, "#888888");
    EXPECT_FALSE(arrow.label);
    EXPECT_EQ(arrow.to_id, TaskId(7));
    EXPECT_EQ(arrow.to_id.text(), "7");

    Task task{.name = "T"};
    EXPECT_EQ(task.description, "");
    EXPECT_TRUE(task.id.empty());
    EXPECT_TRUE(task.color.is_null());
    EXPECT_TRUE(task.not_before.empty());
    EXPECT_FALSE(task.milestone || task.bold);
    EXPECT_FALSE(task.start || task.end || task.milestone_date || task.duration_spec ||
                 task.marker_size || task.marker);
    // fields defaults to an empty object, not null.
    EXPECT_TRUE(task.fields.is_object() && task.fields.empty());

    ChartConfig config;
    EXPECT_TRUE(config.tasks.empty() && config.arrows.empty());
    EXPECT_EQ(config.title, "");
    // The default date format reads ISO dates such as 2024-01-05.
    EXPECT_EQ(config.date_format, "%Y-%m-%d");
    EXPECT_FALSE(config.start || config.end);
}

}  // namespace
}  // namespace quorvane
