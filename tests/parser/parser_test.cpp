/*
 * Tests for reading a chart description from JSON into a ChartConfig. They cover top-level keys,
 * tasks, style, arrows, where reading errors are located, which fault is reported first, nesting
 * depth and loading from files. Most tests send JSON text through the plan_helpers `parse` or
 * `failure` and inspect the result. Some then schedule the plan with `schedule_plan` or
 * `dates_of`, because dates worked out from durations or links appear only after scheduling. The
 * LoadChart fixture writes files into a per-test temporary directory and reads them back with
 * `load_chart`.
 */
#include "parser/parser.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include "plan_helpers.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include "check/check.hpp"
#include "quorvane/quorvane.hpp"
#include "support/json.hpp"
#include "temp_dir.hpp"

namespace quorvane {
namespace {

using quorvane::testing::dates_of;
using quorvane::testing::failure;
using quorvane::testing::parse;
using quorvane::testing::ymd;

// One task given as a JSON object text.
Task only_task(const std::string& task_json) {
    // Wraps the given text as the only element of a tasks array, so it may be an object or a bare
    // string. The size check records a failure without stopping the test, so `at(0)` is what ends
    // the test, by throwing, if no task was read.
    ChartConfig config = parse(R"({"tasks": [)" + task_json + "]}");
    EXPECT_EQ(config.tasks.size(), 1u);
    return config.tasks.at(0);
}

TEST(ParseChart, EmptyObjectGivesDefaults) {
    ChartConfig config = parse("{}");
    EXPECT_TRUE(config.tasks.empty());
    EXPECT_TRUE(config.arrows.empty());
    EXPECT_EQ(config.title, "");
    EXPECT_EQ(config.date_format, "%Y-%m-%d");
    // Both the chart start and the chart end must be unset when the keys are absent.
    EXPECT_FALSE(config.start || config.end);
    EXPECT_EQ(config.style.colors, Json(DEFAULT_PALETTE));
}

TEST(ParseChart, TopLevelMustBeAnObject) {
    // An array, a string, a number and null are each rejected as the whole document. Any result
    // other than "(parsed)" counts as a rejection.
    for (const char* json : {"[]", "\"plan\"", "3", "null"}) {
        EXPECT_NE(failure(json), "(parsed)") << json;
    }
}

TEST(ParseChart, DateFormatChoiceAndChartRange) {
    // When both spellings are present, the `dateformat` key wins over `date_format` here. The
    // chosen format then reads the chart range and the task dates, so "01.02.2024" with "%d.%m.%Y"
    // is 1 February 2024.
    ChartConfig both =
        parse(R"({"date_format": "%Y-%m-%d", "dateformat": "%d.%m.%Y", "start": "01.02.2024",)"
              R"( "end": "31.12.2024", "tasks": [{"name": "A", "start": "05.02.2024"}]})");
    EXPECT_EQ(both.date_format, "%d.%m.%Y");
    EXPECT_EQ(both.start, ymd(2024, 2, 1));
    EXPECT_EQ(both.end, ymd(2024, 12, 31));
    EXPECT_EQ(both.tasks[0].start, ymd(2024, 2, 5));

    // With only the underscore spelling, that format is used, and an unpadded month and day are
    // accepted: "2/1/2024" with "%m/%d/%Y" is 1 February.
    ChartConfig underscore = parse(R"({"date_format": "%m/%d/%Y", "start": "2/1/2024"})");
    EXPECT_EQ(underscore.date_format, "%m/%d/%Y");
    EXPECT_EQ(underscore.start, ymd(2024, 2, 1));

    // Children are read with the same format.
    ChartConfig nested =
        parse(R"({"dateformat": "%d.%m.%Y", "tasks": [{"name": "P", "children": [{"name": "C",)"
              R"( "start": "3.4.2024"}]}]})");
    // "3.4.2024" in a child is read as 3 April, which shows that children do not fall back to the
    // default format.
    EXPECT_EQ(nested.tasks[0].children[0].start, ymd(2024, 4, 3));
}

TEST(ParseChart, DatesFollowTheDateRule) {
    // Unpadded fields are accepted, and a format without a day gives the first of the month:
    // "2024-03" with "%Y-%m" is 1 March.
    EXPECT_EQ(only_task(R"({"name": "A", "start": "2024-1-5"})").start, ymd(2024, 1, 5));
    EXPECT_EQ(parse(R"({"dateformat": "%Y-%m", "start": "2024-03"})").start, ymd(2024, 3, 1));
    // These are rejected: a trailing space, 29 February in the non-leap year 2023, null, a bare
    // number and an array.
    for (const char* bad : {R"("2024-01-05 ")", R"("2023-02-29")", "null", "20240105", "[]"}) {
        std::string json = std::string(R"({"tasks": [{"name": "A", "start": )") + bad + "}]}";
        EXPECT_NE(failure(json), "(parsed)") << bad;
    }
    // An explicit null for the chart end is an error, while a missing key only leaves the end
    // unset.
    EXPECT_NE(failure(R"({"end": null})"), "(parsed)");
}

TEST(ParseTask, BareTextIsANameWithDefaults) {
    // A string in the tasks array becomes a task with that name and nothing else set. An object
    // without a name gets "Unnamed".
    ChartConfig config = parse(R"({"tasks": ["Design", {"start": "2024-01-01"}]})");
    const Task& design = config.tasks[0];
    EXPECT_EQ(design.name, "Design");
    EXPECT_FALSE(design.start || design.end);
    EXPECT_TRUE(design.id.empty());
    EXPECT_TRUE(design.fields.empty());
    EXPECT_EQ(config.tasks[1].name, "Unnamed");
}

// An id read from the file: which ids name the same task, and the form messages show.
TEST(ParseTask, IdsKeepTheirKindAndForm) {
    // Each case gives the id as JSON, the kind it must be read as, the text form shown in
    // messages, and the expected `blank()` result.
    struct Case {
        const char* json;
        TaskId::Kind kind;
        const char* text;
        bool blank;
    };
    using K = TaskId::Kind;
    // Quoting decides the kind: "7" is text, while 7 and 7.0 are numbers and keep their written
    // form. In this table `blank()` holds only for -0.0, the empty text, the empty list and the
    // empty object.
    const Case cases[] = {
        {R"("a b")", K::text, "a b", false},  {R"("7")", K::text, "7", false},
        {"7", K::number, "7", false},         {"7.0", K::number, "7.0", false},
        {"-0.0", K::number, "-0.0", true},    {R"("")", K::text, "", true},
        {"[1, 2]", K::list, "[1, 2]", false}, {"[]", K::list, "[]", true},
        {"true", K::other, "true", false},    {"{}", K::other, "{}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Task task = only_task(std::string(R"({"name": "A", "id": )") + c.json + "}");
        EXPECT_EQ(task.id.kind(), c.kind);
        EXPECT_EQ(task.id.text(), c.text);
        EXPECT_EQ(task.id.blank(), c.blank);
    }
    // A whole fraction names the integer's task; a text of digits does not, and a task built
    // in code has the keys of the one read.
    EXPECT_EQ(only_task(R"({"id": 7.0})").id, TaskId(7));
    EXPECT_FALSE(only_task(R"({"id": "7"})").id == TaskId(7));
    EXPECT_EQ(only_task(R"({"id": "7"})").id, TaskId("7"));
}

TEST(ParseTask, ValueKindsOfKnownKeys) {
    // Known keys are turned into their field types. The number 42 becomes the description "42" and
    // the number 5 the marker "5". The color stays raw JSON. The marker_size text " 12.5 " is read
    // as 12.5 despite its spaces, and the non-empty text "no" sets bold to true.
    Task task = only_task(R"({"name": "A", "description": 42, "id": 7, "color": "#123456",)"
                          R"( "marker": 5, "marker_size": " 12.5 ", "bold": "no"})");
    EXPECT_EQ(task.description, "42");
    EXPECT_EQ(task.id, TaskId(7));
    EXPECT_EQ(task.id.kind(), TaskId::Kind::number);
    EXPECT_EQ(task.color, Json("#123456"));
    EXPECT_EQ(task.marker, "5");
    EXPECT_EQ(task.marker_size, 12.5);
    EXPECT_TRUE(task.bold);

    // A null for any known key gives that field's empty value and puts nothing into fields, and
    // the number 0 gives a false bold.
    Task nulls = only_task(R"({"name": "B", "description": null, "id": null, "color": null,)"
                           R"( "marker": null, "not_before": null, "duration": null,)"
                           R"( "bold": 0})");
    EXPECT_EQ(nulls.description, "");
    EXPECT_TRUE(nulls.id.empty());
    EXPECT_TRUE(nulls.color.is_null());
    EXPECT_FALSE(nulls.marker);
    EXPECT_TRUE(nulls.not_before.empty());
    EXPECT_FALSE(nulls.duration_spec);
    EXPECT_FALSE(nulls.bold);
    EXPECT_TRUE(nulls.fields.empty());

    // A float description keeps its written form "4.0". An integer marker_size 9 becomes 9.0, and
    // the text "1e1" becomes 10.0.
    EXPECT_EQ(only_task(R"({"name": "C", "description": 4.0, "marker_size": 9})").description,
              "4.0");
    EXPECT_EQ(only_task(R"({"name": "C", "marker_size": 9})").marker_size, 9.0);
    EXPECT_EQ(only_task(R"({"name": "C", "marker_size": "1e1"})").marker_size, 10.0);
}

TEST(ParseTask, MarkerSizeThatIsNoNumberFails) {
    // marker_size must turn into a finite number. Null, a word, the empty text, a unit suffix, the
    // overflowing "1e999" and an array are all rejected.
    for (const char* bad : {"null", R"("big")", R"("")", R"("12pt")", R"("1e999")", "[]"}) {
        EXPECT_NE(failure(std::string(R"({"tasks": [{"name": "A", "marker_size": )") + bad + "}]}"),
                  "(parsed)")
            << bad;
    }
}

TEST(ParseTask, MilestoneIsReadByTruthValue) {
    struct Case {
        const char* value;
        bool milestone;
    };
    // Truth follows the JSON value, not the word: any non-empty text, including "false", and a
    // nonzero number are true. 0, false, null and the empty text are false.
    const Case cases[] = {{"true", true},  {R"("false")", true}, {R"("no")", true},
                          {"1", true},     {"0", false},         {"false", false},
                          {"null", false}, {R"("")", false}};
    for (const auto& c : cases) {
        Task task = only_task(std::string(R"({"name": "M", "milestone": )") + c.value + "}");
        EXPECT_EQ(task.milestone, c.milestone) << c.value;
    }
}

TEST(ParseTask, MilestoneDateComesFromDateThenStartThenEnd) {
    // With date, start and end all given, the milestone falls on date (1 March). Without date it
    // falls on start (1 January), and with only end it falls on end (1 February).
    EXPECT_EQ(only_task(R"({"name": "M", "milestone": true, "date": "2024-03-01",)"
                        R"( "start": "2024-01-01", "end": "2024-02-01"})")
                  .milestone_date,
              ymd(2024, 3, 1));
    EXPECT_EQ(only_task(R"({"name": "M", "milestone": true, "start": "2024-01-01",)"
                        R"( "end": "2024-02-01"})")
                  .milestone_date,
              ymd(2024, 1, 1));
    Task end_only = only_task(R"({"name": "M", "milestone": true, "end": "2024-02-01"})");
    EXPECT_EQ(end_only.milestone_date, ymd(2024, 2, 1));
    // Scheduling an end-only milestone places its effective start on that end date, 1 February.
    ChartConfig end_only_plan{.tasks = {end_only}};
    EXPECT_EQ(schedule_plan(end_only_plan).of(end_only_plan.tasks[0]).effective_start,
              ymd(2024, 2, 1));
    // Without any date key the milestone has no date. An explicit null date on a milestone is
    // rejected rather than ignored.
    EXPECT_FALSE(only_task(R"({"name": "M", "milestone": true})").milestone_date);
    EXPECT_NE(failure(R"({"tasks": [{"name": "M", "milestone": true, "date": null}]})"),
              "(parsed)");
}

TEST(ParseTask, DateOfATaskThatIsNoMilestoneIsIgnored) {
    // For a task that is no milestone, `date` is not read at all, so invalid text passes, and it
    // is not copied into fields either.
    Task task = only_task(R"({"name": "A", "date": "not a date", "start": "2024-01-01"})");
    EXPECT_FALSE(task.milestone_date);
    EXPECT_TRUE(task.fields.empty());
}

TEST(ParseTask, OtherKeysGoToFieldsInInputOrder) {
    // Unknown keys keep their input order and their JSON number kinds: 1200 stays an integer and
    // 14.0 stays a float. Known keys such as name and id are left out of fields wherever they
    // appear.
    Task task = only_task(
        R"({"zeta": "z", "name": "A", "cost": 1200, "id": "a", "alpha": [1, 2.0], "rate": 14.0,)"
        R"( "note": null})");
    std::vector<std::string> keys;
    for (const auto& [key, value] : task.fields.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "cost", "alpha", "rate", "note"}));
    EXPECT_TRUE(task.fields["cost"].is_number_integer());
    EXPECT_EQ(task.fields["cost"], Json(1200));
    EXPECT_TRUE(task.fields["rate"].is_number_float());
    EXPECT_TRUE(task.fields["note"].is_null());
}

TEST(ParseTask, DurationAppliedOnlyWithStartAndNoEnd) {
    // The reader leaves `end` empty and only stores the duration text "14". The end of 15 January
    // comes from scheduling: 1 January plus 14 days.
    ChartConfig applied = parse(R"({"tasks": [{"name": "A", "start": "2024-01-01",
        "duration": 14}]})");
    EXPECT_FALSE(applied.tasks[0].end);  // the reader keeps what was given
    EXPECT_EQ(dates_of(applied, applied.tasks[0]).end, ymd(2024, 1, 15));
    EXPECT_EQ(applied.tasks[0].duration_spec, "14");

    // An end given wins; the duration stays unread, even when it is invalid.
    Task kept = only_task(R"({"name": "A", "start": "2024-01-01", "end": "2024-01-03",)"
                          R"( "duration": "soon"})");
    EXPECT_EQ(kept.end, ymd(2024, 1, 3));
    EXPECT_EQ(kept.duration_spec, "soon");

    // Without a start no end can be derived, and the spec "2w" is still kept.
    Task no_start = only_task(R"({"name": "A", "duration": "2w"})");
    EXPECT_FALSE(no_start.end);
    EXPECT_EQ(no_start.duration_spec, "2w");

    // A milestone with a start and a duration of "1w" is scheduled to end on 8 January, while its
    // milestone day stays its start.
    ChartConfig milestone = parse(R"({"tasks": [{"name": "M", "milestone": true,
        "start": "2024-01-01", "duration": "1w"}]})");
    EXPECT_EQ(dates_of(milestone, milestone.tasks[0]).end, ymd(2024, 1, 8));
    EXPECT_EQ(milestone.tasks[0].milestone_date, ymd(2024, 1, 1));

    // A float duration is refused even when its value is whole. Only integers and texts such as
    // "14d" are accepted, and the message names the written form "14.0".
    EXPECT_EQ(failure(R"({"tasks": [{"name": "A", "start": "2024-01-01", "duration": 14.0}]})"),
              "Invalid duration spec '14.0'. Use e.g. '14d', '2w', '3m', '2y', or a plain "
              "integer (days).");
}

// The dates a task was given, apart from those worked out: a duration applied, a start placed
// after its predecessor, a milestone's day taken from its start.
TEST(ParseTask, GivenDatesAreRecorded) {
    // The `given` record stores which dates came from the file, so scheduled or derived dates can
    // be told apart from them.
    ChartConfig config = parse(R"({"tasks": [
        {"id": "a", "name": "A", "start": "2024-01-01", "duration": "2w"},
        {"name": "B", "not_before": "a", "duration": 3},
        {"name": "M", "milestone": true, "start": "2024-01-05"},
        {"name": "N", "milestone": true, "date": "2024-01-06", "duration": null},
        "Bare"]})");
    struct Expected {
        bool start, end, date;
        std::optional<std::string> duration;
    };
    // A and M record their start. B records only the duration, with the integer 3 turned into the
    // text "3". N records its date, and a null duration counts as not given. "Bare" records
    // nothing.
    const std::vector<Expected> expected = {
        {true, false, false, "2w"}, {false, false, false, "3"}, {true, false, false, {}},
        {false, false, true, {}},   {false, false, false, {}},
    };
    ASSERT_EQ(config.tasks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(config.tasks[i].name);
        const GivenDates& given = config.tasks[i].given;
        EXPECT_EQ(given.start, expected[i].start);
        EXPECT_EQ(given.end, expected[i].end);
        EXPECT_EQ(given.date, expected[i].date);
        EXPECT_EQ(given.duration, expected[i].duration);
    }
    // B was read without a start, yet scheduling places one after its not_before task.
    EXPECT_FALSE(config.tasks[1].start);
    EXPECT_TRUE(dates_of(config, config.tasks[1]).start);  // placed by not_before
}

TEST(ParseStyle, KeysTakenAsReadOthersIgnored) {
    // Style values are stored as raw JSON without type checks: a null width, an empty palette and
    // texts where numbers would be expected all pass. An unknown key is dropped silently.
    ChartConfig config = parse(
        R"({"style": {"width": null, "colors": [], "bold_tasks": "no", "indent_size": "wide",)"
        R"( "major_tick": "month", "table_columns": [{"key": "cost"}], "not_a_key": 1}})");
    const Style& s = config.style;
    EXPECT_TRUE(s.width.is_null());
    EXPECT_EQ(s.colors, Json::array());
    EXPECT_EQ(s.bold_tasks, Json("no"));
    EXPECT_EQ(s.indent_size, Json("wide"));
    EXPECT_EQ(s.major_tick, Json("month"));
    EXPECT_EQ(s.table_columns, support::parse_json_text(R"([{"key": "cost"}])"));
    EXPECT_EQ(s.row_height, Json(0.3));  // untouched keys keep their defaults
    EXPECT_EQ(s.tick_position, Json("top"));
}

TEST(ParseStyle, EveryOneOfTheTwentyFourKeysIsRead) {
    // Each key gets a distinct value, "v-" plus the key, so a key read into the wrong field fails
    // the check.
    const char* keys[] = {"width",
                          "row_height",
                          "bar_height",
                          "font_size",
                          "indent_size",
                          "label_fraction",
                          "subtask_lightening_pct",
                          "colors",
                          "background",
                          "grid_color",
                          "row_band_color",
                          "milestone_color",
                          "milestone_marker",
                          "milestone_size",
                          "major_tick",
                          "minor_tick",
                          "major_grid_width",
                          "minor_grid_width",
                          "bold_tasks",
                          "number_tasks",
                          "table_colorize",
                          "table_show_markers",
                          "tick_position",
                          "table_columns"};
    Json style = Json::object();
    for (const char* key : keys)
        style[key] = std::string("v-") + key;
    // This calls the style reader directly with a JSON object, skipping chart parsing.
    Style s = reading::_parse_style(style);
    // The fields are listed in the same order as `keys`, so `fields[i]` pairs with `keys[i]` in
    // the loop below.
    Json fields = {s.width,
                   s.row_height,
                   s.bar_height,
                   s.font_size,
                   s.indent_size,
                   s.label_fraction,
                   s.subtask_lightening_pct,
                   s.colors,
                   s.background,
                   s.grid_color,
                   s.row_band_color,
                   s.milestone_color,
                   s.milestone_marker,
                   s.milestone_size,
                   s.major_tick,
                   s.minor_tick,
                   s.major_grid_width,
                   s.minor_grid_width,
                   s.bold_tasks,
                   s.number_tasks,
                   s.table_colorize,
                   s.table_show_markers,
                   s.tick_position,
                   s.table_columns};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(fields[i], Json(std::string("v-") + keys[i])) << keys[i];
    }
}

TEST(ParseChart, ArrowsAndTitle) {
    // An arrow keeps the JSON kind of its ids: text "a" and number 2. An arrow to "b", which names
    // no task, is still read. The extra key is ignored.
    ChartConfig config =
        parse(R"({"title": "Plan", "tasks": [{"id": "a", "name": "A"}], "arrows": [)"
              R"({"from": "a", "to": 2, "color": "#FF0000", "label": "x", "extra": 1},)"
              R"({"from": "a", "to": "b"}]})");
    ASSERT_EQ(config.arrows.size(), 2u);
    EXPECT_EQ(config.arrows[0].from_id, TaskId("a"));
    EXPECT_EQ(config.arrows[0].to_id, TaskId(2));
    EXPECT_EQ(config.arrows[0].color, "#FF0000");
    EXPECT_EQ(config.arrows[0].label, "x");
    // The second arrow has no color or label, so it gets the default color "#888888" and no label.
    EXPECT_EQ(config.arrows[1].color, "#888888");
    EXPECT_FALSE(config.arrows[1].label);
    EXPECT_EQ(config.title, "Plan");

    EXPECT_EQ(failure(R"({"arrows": [{"from": "a"}]})"), "arrow is missing the key 'to'");
    EXPECT_EQ(failure(R"({"arrows": [{"to": "a"}]})"), "arrow is missing the key 'from'");
}

// Every failure to read or schedule a plan says where it stands: the JSON path of its object,
// the task and the key, as fields of the error and in --check's line; the message is the one
// the command prints.
TEST(ReadingErrors, CarryTheirTaskAndKey) {
    struct Case {
        const char* plan;
        const char* where;
        const char* task;
        const char* key;
        const char* message;
    };
    // Each case completes the child of "Build" and closes the brackets. Because the bare "Site"
    // task is tasks[0], every error is located at "tasks[1].children[0]".
    const std::string nested = R"({"tasks": ["Site", {"name": "Build", "children": [)";
    // The cases mix faults found while reading (dates, duration, marker_size) with faults found
    // while scheduling (not_before, after, deadline). This is why `parse_scheduled_chart` is used.
    const Case cases[] = {
        {R"({"name": "Pour slab", "start": "2024-13-01"}]}]})", "tasks[1].children[0]", "Pour slab",
         "start", "date '2024-13-01' does not match format '%Y-%m-%d'"},
        {R"({"name": "Pour slab", "start": "2024-01-01", "end": 5}]}]})", "tasks[1].children[0]",
         "Pour slab", "end", "a date must be a text, not a number"},
        {R"({"name": "Done", "milestone": true, "date": "soon"}]}]})", "tasks[1].children[0]",
         "Done", "date", "date 'soon' does not match format '%Y-%m-%d'"},
        {R"({"name": "Pour slab", "start": "2024-01-01", "duration": "1q"}]}]})",
         "tasks[1].children[0]", "Pour slab", "duration",
         "Invalid duration spec '1q'. Use e.g. '14d', '2w', '3m', '2y', or a plain integer "
         "(days)."},
        {R"({"name": "Done", "milestone": true, "marker_size": "huge"}]}]})",
         "tasks[1].children[0]", "Done", "marker_size",
         "could not convert marker_size to a number: 'huge'"},
        {R"({"name": "Pour slab", "not_before": "nobody"}]}]})", "tasks[1].children[0]",
         "Pour slab", "not_before", "not_before references unknown id: 'nobody'"},
        {R"({"name": "Pour slab", "after": ["nobody"], "duration": "1d"}]}]})",
         "tasks[1].children[0]", "Pour slab", "after",
         R"(after of task "Pour slab": unknown id "nobody")"},
        {R"({"name": "Pour slab", "after": [{"task": "x", "type": "XX"}]}]}]})",
         "tasks[1].children[0]", "Pour slab", "after",
         R"(after of task "Pour slab": after[0] has an unknown link type "XX" (use FS, SS, FF or SF))"},
        {R"({"name": "Pour slab", "deadline": "2024-02-30"}]}]})", "tasks[1].children[0]",
         "Pour slab", "deadline",
         R"(deadline of task "Pour slab": date '2024-02-30' is not a valid date: day is out of range for month)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        try {
            // Reading must throw for every case, so reaching the next line is itself a failure.
            parse_scheduled_chart(support::parse_json_text(nested + c.plan));
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::reading);
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_TRUE(e.located());
            EXPECT_EQ(e.where(), c.where);
            EXPECT_EQ(e.task(), c.task);
            EXPECT_EQ(e.key(), c.key);
            // The --check line puts the quoted task name after the path.
            auto line = check::reading_finding(e);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->where, std::string(c.where) + " \"" + c.task + "\"");
            // A message that already begins with its key is shown unchanged. Otherwise the key is
            // put in front: the bad start gives "start: date '2024-13-01' does not match…", while
            // "not_before references…" stays as it is.
            bool named = std::string(c.message).starts_with(c.key);
            EXPECT_EQ(line->what, named ? c.message : std::string(c.key) + ": " + c.message);
        }
    }
    // Outside tasks: the top level and the arrows.
    const Case others[] = {
        {R"({"status_date": "13/01/2025", "tasks": []})", "", "", "status_date",
         "status_date: date '13/01/2025' does not match format '%Y-%m-%d'"},
        {R"({"tasks": [], "arrows": [{"from": "a"}]})", "arrows[0]", "", "to",
         "arrow is missing the key 'to'"},
        {R"({"tasks": [], "arrows": [{"from": "a", "to": "b"}, {"from": "a", "to": "b",)"
         R"( "color": null}]})",
         "arrows[1]", "", "color", "arrow color must be a colour text, not null"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.plan);
        try {
            parse_scheduled_chart(support::parse_json_text(c.plan));
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.where(), c.where);
            EXPECT_EQ(e.task(), c.task);
            EXPECT_EQ(e.key(), c.key);
        }
    }
    // An empty path is shown as "top level", and this message starts with its key, so it is not
    // prefixed. An Error that was never placed with `at` gives no --check line at all.
    auto line = check::reading_finding(
        Error("status_date: date 'x' does not match format '%Y'").at("", "", "status_date"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->where, "top level");
    EXPECT_EQ(line->what, "status_date: date 'x' does not match format '%Y'");
    EXPECT_FALSE(check::reading_finding(Error("unplaced")));
}

// When a description holds several faults, the first in reading order is reported.
TEST(ParseChart, FailureOrder) {
    struct Case {
        const char* json;
        const char* reported;  // a piece of the expected message
    };
    // Reading order, not key order, decides which fault is reported. The chart start is read
    // before the chart end, and both before tasks and arrows. In a task, marker_size comes before
    // start, start before end, duration before the milestone date, and end before that date. A
    // parent's fields come before its children, and earlier tasks and children before later ones.
    const Case cases[] = {
        {R"({"arrows": [{}], "tasks": [{"start": "bad-task"}], "start": "bad-start"})",
         "bad-start"},
        {R"({"tasks": [{"start": "bad-task"}], "end": "bad-end"})", "bad-end"},
        {R"({"tasks": [{"start": "bad-start", "marker_size": "huge"}]})", "marker_size"},
        {R"({"tasks": [{"end": "bad-end", "start": "bad-start"}]})", "bad-start"},
        {R"({"tasks": [{"milestone": true, "date": "bad-date", "start": "2024-01-01",)"
         R"( "duration": "1q"}]})",
         "Invalid duration spec '1q'"},
        {R"({"tasks": [{"milestone": true, "date": "bad-date", "end": "bad-end"}]})", "bad-end"},
        {R"({"tasks": [{"children": [{"start": "bad-child"}], "milestone": 1, "date": "bad-date"}]})",
         "bad-date"},
        {R"({"tasks": [{"children": [{"start": "bad-1"}, {"start": "bad-2"}]}]})", "bad-1"},
        {R"({"tasks": [{"start": "bad-1"}, {"start": "bad-2"}]})", "bad-1"},
        {R"({"tasks": [{"not_before": "nobody"}, {"start": "bad-later"}]})", "bad-later"},
        {R"({"arrows": [{"from": 1}], "tasks": [{"not_before": "nobody"}]})", "nobody"},
        {R"({"arrows": [{"from": 1}], "tasks": [{"name": "A", "not_before": "A", "id": "A"}]})",
         "Could not resolve"},
    };
    // Only a piece of each message is matched. The last three cases show that a not_before naming
    // an unknown or unresolvable task is reported after every task has been read, yet before an
    // arrow that lacks its "to".
    for (const auto& c : cases) {
        std::string message = failure(c.json);
        EXPECT_NE(message.find(c.reported), std::string::npos)
            << c.json << "\n  reported: " << message;
    }
}

TEST(ParseTask, TaskNestingBuiltInCodeIsBounded) {
    // Text is bounded by the JSON depth limit; a value built in code must not exhaust the stack.
    Json root = {{"name", "leaf"}};
    // This builds a 1200-level chain in code, past the 1000-level limit. Reading must throw that
    // message rather than recursing without bound.
    for (int i = 0; i < 1200; ++i) {
        root = Json{{"name", "t"}, {"children", Json::array({std::move(root)})}};
    }
    Json chart = {{"tasks", Json::array({std::move(root)})}};
    try {
        parse_chart(chart);
        FAIL() << "parsed";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "tasks are nested deeper than 1000 levels");
    }
}

TEST(ParseChart, DeepestNestingThatTheTextAllows) {
    // Each task level takes two JSON levels (object and children array).
    std::string json = R"({"tasks": [)";
    // 450 task levels make about 900 JSON levels, which the text reader accepts. The root's
    // effective end, 2 January, is carried up from the leaf through every level.
    const int levels = 450;
    for (int i = 0; i < levels; ++i)
        json += R"({"name": "t", "children": [)";
    json += R"({"name": "leaf", "start": "2024-01-01", "end": "2024-01-02"})";
    for (int i = 0; i < levels; ++i)
        json += "]}";
    json += "]}";
    ChartConfig config = parse(json);
    EXPECT_EQ(schedule_plan(config).of(config.tasks[0]).effective_end, ymd(2024, 1, 2));
}

// --- reading files ---

class LoadChart : public ::testing::Test {
  protected:
    // Binary mode writes the bytes exactly as given, such as the byte order mark and the non-UTF-8
    // byte below. The temporary stream is flushed and closed at the end of the statement, before
    // the path is returned.
    std::string write(const std::string& name, const std::string& content) {
        auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    quorvane::testing::TempDir temp_;
    // This refers into temp_, which is declared first and so is constructed before the reference
    // is bound.
    const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(LoadChart, ReadsTheSamplePlan) {
    // The expected values depend on plan.json in the test data directory, which uses the
    // "%d.%m.%Y" format.
    ChartConfig config = load_chart(std::string(QUORVANE_TEST_DATA) + "/plan.json");
    const Schedule& schedule = quorvane::testing::schedule_of(config);
    EXPECT_EQ(config.title, "Website relaunch");
    EXPECT_EQ(config.date_format, "%d.%m.%Y");
    ASSERT_EQ(config.tasks.size(), 3u);
    EXPECT_EQ(schedule.of(config.tasks[0]).end, ymd(2024, 1, 22));
    EXPECT_EQ(config.tasks[0].fields, support::parse_json_text(R"({"cost": 1200})"));
    EXPECT_EQ(schedule.of(config.tasks[1]).start, ymd(2024, 1, 22));
    EXPECT_EQ(schedule.of(config.tasks[1]).end, ymd(2024, 2, 22));
    EXPECT_EQ(config.tasks[1].children[0].name, "Backend");
    EXPECT_EQ(config.tasks[2].milestone_date, ymd(2024, 3, 1));
    EXPECT_EQ(config.style.subtask_lightening_pct, Json(20));
    ASSERT_EQ(config.arrows.size(), 1u);
    EXPECT_EQ(config.arrows[0].label, "handover");
}

TEST_F(LoadChart, MissingFileIsNotFoundOtherFaultsAreErrors) {
    // Both a missing file and a file in a missing directory count as not found.
    EXPECT_THROW(load_chart((dir_ / "missing.json").string()), FileNotFoundError);
    EXPECT_THROW(load_chart((dir_ / "no-dir" / "plan.json").string()), FileNotFoundError);
    // Returns true only for FileNotFoundError. Any other Error, or a successful read, gives false.
    auto not_found = [](const std::string& path) {
        try {
            load_chart(path);
        } catch (const FileNotFoundError&) {
            return true;
        } catch (const Error&) {
            return false;
        }
        return false;
    };
    // A directory, a leading byte order mark, a byte that is not valid UTF-8, an empty file and a
    // top-level array each fail in a way other than "not found".
    EXPECT_FALSE(not_found(dir_.string()));  // a directory
    EXPECT_FALSE(not_found(write("bom.json", "\xEF\xBB\xBF{}")));
    EXPECT_FALSE(not_found(write("latin1.json", "{\"title\": \"Caf\xE9\"}")));
    EXPECT_FALSE(not_found(write("empty.json", "")));
    EXPECT_FALSE(not_found(write("array.json", "[]")));
}

}  // namespace
}  // namespace quorvane
