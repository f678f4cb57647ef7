// Table columns: resolving and checking them, field values, cell texts, rollups and bold cells.
#include "render/table_columns.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "render/rows.hpp"
#include "render/table_layout.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::column_cells;
using quorvane::testing::cost_plan;
using quorvane::testing::expect_error;
using quorvane::testing::plan;

// The expected error texts, one per check the resolver makes; FailuresInCheckingOrder compares
// them word for word, so a reworded message in the resolver must be copied here too.
const char* const BLANK = "style.table_columns cannot contain blank field names";
const char* const NO_FIELD = "style.table_columns object entries require a non-empty 'field'";
const char* const ROLLUP = "style.table_columns rollup must be 'sum' or true when provided";
const char* const LEVEL = "style.table_columns total_level must be a non-negative integer";
const char* const FACTOR_NUMERIC =
    "style.table_columns display_factor must be numeric when provided";
const char* const FACTOR_FINITE = "style.table_columns display_factor must be a finite number";
const char* const ENTRIES = "style.table_columns entries must be strings or objects with 'field'";

// Parses the JSON into a default Style, resolves it and returns the column records; include_offset
// stays false unless a test asks for the offset column to be added.
std::vector<ColumnRecord> resolve(const std::string& columns_json, bool include_offset = false) {
    Style style;
    style.table_columns = Json::parse(columns_json);
    return _resolve_table_columns(render::ResolvedStyle(style), include_offset);
}

// Keeps only the field names, in order, so tests can compare column order and presence without
// titles or flags.
std::vector<std::string> fields_of(const std::vector<ColumnRecord>& columns) {
    std::vector<std::string> fields;
    for (const ColumnRecord& column : columns)
        fields.push_back(column.field);
    return fields;
}

// Wraps one entry in brackets so the resolver sees a one-element list; a wrong count is reported
// but the test goes on, and at(0) then throws instead of reading past an empty vector.
ColumnRecord column(const std::string& entry_json) {
    std::vector<ColumnRecord> columns = resolve("[" + entry_json + "]");
    EXPECT_EQ(columns.size(), 1u);
    return columns.at(0);
}

TEST(DefaultTableTitle, KnownFieldsAndTitleCasing) {
    // Known fields get fixed titles matched with exact case, so id gives ID but ID gives Id, and
    // milestone_date shares Date. Other fields turn each underscore into one space, never
    // collapsed, upper-case a letter after any non-letter and lower-case the rest, so costUSD
    // gives Costusd, 3d_model gives 3D Model and o'neil gives O'Neil.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"task", "Task"},
        {"name", "Name"},
        {"description", "Description"},
        {"id", "ID"},
        {"not_before", "Not Before"},
        {"effective_start", "Effective Start"},
        {"effective_end", "Effective End"},
        {"milestone_date", "Date"},
        {"date", "Date"},
        {"offset", "Offset"},
        {"cost_usd", "Cost Usd"},
        {"costUSD", "Costusd"},
        {"3d_model", "3D Model"},
        {"budget-eur", "Budget-Eur"},
        {"ID", "Id"},
        {"Name", "Name"},
        {"__x__y", "  X  Y"},
        {"élan_vital", "Élan Vital"},
        {"σύνολο_κόστος", "Σύνολο Κόστος"},
        {"o'neil", "O'Neil"},
        // Uncased letters count as letters; cased symbols are no letters and stay.
        {"日本cost_usd", "日本cost Usd"},
        {"ⓐbc", "ⓐBc"},
        {"ǆungla", "Ǆungla"},
    };
    // The field is streamed into the failure message so a broken case names itself.
    for (const auto& [field, title] : cases)
        EXPECT_EQ(_default_table_title(field), title) << field;
}

TEST(ResolveTableColumns, UnsetGivesTaskNameDescription) {
    // Absent, null, an empty list, false and an empty string all count as unset and fall back to
    // the same three columns.
    for (const Json& unset : {Json(), Json(nullptr), Json::array(), Json(false), Json("")}) {
        SCOPED_TRACE(unset.dump());
        Style style;
        style.table_columns = unset;
        std::vector<ColumnRecord> columns = _resolve_table_columns(render::ResolvedStyle(style));
        ASSERT_EQ(columns.size(), 3u);
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"task", "Task"}, {"name", "Name"}, {"description", "Description"}};
        // Default columns carry no rollup, no total, no total level and a display factor of
        // exactly one.
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(columns[c].field, expected[c].first);
            EXPECT_EQ(columns[c].title, expected[c].second);
            EXPECT_FALSE(columns[c].rollup);
            EXPECT_FALSE(columns[c].total);
            EXPECT_FALSE(columns[c].total_level);
            EXPECT_EQ(columns[c].display_factor, support::Decimal(1));
        }
    }
}

TEST(ResolveTableColumns, EntriesBecomeRecords) {
    struct Case {
        std::string entry;
        std::string field;
        std::string title;
        std::optional<RollupKind> rollup;
        bool total;
        std::optional<std::int64_t> total_level;
        std::string factor;
    };
    // Fields are trimmed and titles derived from the trimmed text, while a given title is kept
    // verbatim, even empty or padded; non-string titles and fields become their text, as 5 and 7
    // show. rollup takes true or sum, and false or null mean none; total follows truthiness, so
    // yes counts and 0 does not; a null total_level or display_factor acts as unset, and unknown
    // keys such as width are ignored.
    const std::vector<Case> cases = {
        {R"("cost")", "cost", "Cost", {}, false, {}, "1"},
        {R"("  cost  ")", "cost", "Cost", {}, false, {}, "1"},
        {R"("Name")", "Name", "Name", {}, false, {}, "1"},
        {R"({"field": " cost ", "title": "Budget"})", "cost", "Budget", {}, false, {}, "1"},
        {R"({"field": "cost", "title": ""})", "cost", "", {}, false, {}, "1"},
        {R"({"field": "cost", "title": 5})", "cost", "5", {}, false, {}, "1"},
        {R"({"field": "cost", "title": " as is "})", "cost", " as is ", {}, false, {}, "1"},
        {R"({"field": 7})", "7", "7", {}, false, {}, "1"},
        {R"({"field": "cost", "rollup": true})", "cost", "Cost", RollupKind::sum, false, {}, "1"},
        {R"({"field": "cost", "rollup": "sum"})", "cost", "Cost", RollupKind::sum, false, {}, "1"},
        {R"({"field": "cost", "rollup": false})", "cost", "Cost", {}, false, {}, "1"},
        {R"({"field": "cost", "rollup": null})", "cost", "Cost", {}, false, {}, "1"},
        {R"({"field": "cost", "total_level": 0})", "cost", "Cost", {}, false, 0, "1"},
        {R"({"field": "cost", "total_level": 3})", "cost", "Cost", {}, false, 3, "1"},
        {R"({"field": "cost", "total_level": null})", "cost", "Cost", {}, false, {}, "1"},
        {R"({"field": "cost", "total": true})", "cost", "Cost", {}, true, {}, "1"},
        {R"({"field": "cost", "total": "yes"})", "cost", "Cost", {}, true, {}, "1"},
        {R"({"field": "cost", "total": 0})", "cost", "Cost", {}, false, {}, "1"},
        {R"({"field": "cost", "display_factor": "0.001"})", "cost", "Cost", {}, false, {}, "0.001"},
        {R"({"field": "cost", "display_factor": 2.5})", "cost", "Cost", {}, false, {}, "2.5"},
        {R"({"field": "cost", "display_factor": null})", "cost", "Cost", {}, false, {}, "1"},
        {R"({"field": "cost", "width": 3, "colour": "red"})", "cost", "Cost", {}, false, {}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ColumnRecord record = column(c.entry);
        EXPECT_EQ(record.field, c.field);
        EXPECT_EQ(record.title, c.title);
        EXPECT_EQ(record.rollup, c.rollup);
        EXPECT_EQ(record.total, c.total);
        EXPECT_EQ(record.total_level, c.total_level);
        // Both the string 0.001 and the JSON number 2.5 must resolve to exactly the decimal that
        // Decimal::parse makes from the expected text.
        EXPECT_EQ(record.display_factor, *support::Decimal::parse(c.factor));
    }
}

TEST(ResolveTableColumns, FailuresInCheckingOrder) {
    // Whitespace-only strings count as blank. rollup is case-sensitive and takes no number, so Sum
    // and 1 fail; total_level rejects negatives, fractions, strings and booleans; display_factor
    // rejects booleans and unparsable text with the numeric message, while Infinity parses and
    // then fails the finite check. Numbers, null and nested lists are not valid entries.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([""])", BLANK},
        {R"(["cost", "  "])", BLANK},
        {R"([{"title": "Cost"}])", NO_FIELD},
        {R"([{"field": "   "}])", NO_FIELD},
        {R"([{"field": "cost", "rollup": "Sum"}])", ROLLUP},
        {R"([{"field": "cost", "rollup": "mean"}])", ROLLUP},
        {R"([{"field": "cost", "rollup": 1}])", ROLLUP},
        {R"([{"field": "cost", "total_level": -1}])", LEVEL},
        {R"([{"field": "cost", "total_level": 1.5}])", LEVEL},
        {R"([{"field": "cost", "total_level": "1"}])", LEVEL},
        {R"([{"field": "cost", "total_level": true}])", LEVEL},
        {R"([{"field": "cost", "display_factor": true}])", FACTOR_NUMERIC},
        {R"([{"field": "cost", "display_factor": "a lot"}])", FACTOR_NUMERIC},
        {R"([{"field": "cost", "display_factor": "Infinity"}])", FACTOR_FINITE},
        {R"([5])", ENTRIES},
        {R"([null])", ENTRIES},
        {R"(["cost", ["name"]])", ENTRIES},
        // The first bad entry decides, and each entry's members go field, title, rollup,
        // total_level, display factor.
        {R"(["", 5])", BLANK},
        {R"([5, ""])", ENTRIES},
        {R"([{"field": "", "rollup": "x"}])", NO_FIELD},
        {R"([{"field": "c", "total_level": -1, "rollup": "x"}])", ROLLUP},
        {R"([{"field": "c", "display_factor": true, "total_level": -1}])", LEVEL},
    };
    for (const auto& [columns_json, message] : cases) {
        SCOPED_TRACE(columns_json);
        expect_error([&] { resolve(columns_json); }, message);
    }
}

TEST(ResolveTableColumns, IncludeOffset) {
    using Fields = std::vector<std::string>;
    // A listed offset keeps its place, a missing one is appended last, and without include_offset
    // nothing is added.
    EXPECT_EQ(fields_of(resolve(R"(["task", "offset", "name"])", true)),
              (Fields{"task", "offset", "name"}));
    EXPECT_EQ(fields_of(resolve(R"(["task", "name"])", true)), (Fields{"task", "name", "offset"}));
    // The empty list first falls back to the three default columns, and offset then follows them.
    EXPECT_EQ(fields_of(resolve("[]", true)), (Fields{"task", "name", "description", "offset"}));
    EXPECT_EQ(fields_of(resolve(R"(["task", "name"])")), (Fields{"task", "name"}));

    // Field names match with exact case, so Offset is a column of its own and a lowercase offset
    // is still appended after it, with the default title and no total.
    std::vector<ColumnRecord> added = resolve(R"(["task", "Offset"])", true);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[2].field, "offset");
    EXPECT_EQ(added[2].title, "Offset");
    EXPECT_FALSE(added[2].total);

    // A listed offset object keeps its own title and total, and no second offset is appended, so
    // two columns remain.
    std::vector<ColumnRecord> listed =
        resolve(R"([{"field": "offset", "title": "Shift", "total": true}, "name"])", true);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].title, "Shift");
    EXPECT_TRUE(listed[0].total);
}

// One parent with many extra fields, three children and a task with an unapplied duration.
const char* const FIELDS_PLAN = R"({"tasks": [
  {"name": "Launch prep", "description": "Phase 2", "id": "007", "owner": "Team 2",
   "code": "x-5", "Name": "shadow", "effective_start": "1999-01-01", "tags": [1, 2],
   "flags": [true, null], "place": {"city": "Zürich", "quote": "a\"b", "n": 1.5},
   "ok": true, "none": [], "note": null, "ratio": 1234.5,
   "children": [
     {"name": "Design", "start": "2024-03-01", "end": "2024-03-10"},
     {"name": "Build", "start": "2024-03-11", "end": "2024-03-15", "bold": true},
     {"name": "Sign-off", "milestone": true, "date": "2024-03-20"}
   ]},
  {"name": "Spare", "duration": "3d"}
]})";

TEST(RowTableCell, FieldValuesAndTheirTexts) {
    ChartConfig config = plan(FIELDS_PLAN);
    std::vector<Row> rows = testing::rows_for(config, 0);
    // Rows come in display order: Launch prep, its three children, then Spare.
    ASSERT_EQ(rows.size(), 5u);
    using Cells = std::vector<std::string>;
    // Texts read as numbers come back reformatted: 007 shows as 7, Team 2 as Team2 and x-5 as -x5.
    // Lists and objects show as JSON text with a space after each comma and colon, null or absent
    // fields give an empty cell, and Spare's duration cell stays empty despite its 3d.
    const std::vector<std::pair<std::string, Cells>> cases = {
        {"task", {"1.", "1.1", "1.2", "1.3", "2."}},
        {"name", {"Launch prep", "Design", "Build", "Sign-off", "Spare"}},
        // An extra field called Name, not the name column.
        {"Name", {"shadow", "", "", "", ""}},
        // The description stays text; every other column is read as a number first.
        {"description", {"Phase 2", "", "", "", ""}},
        {"id", {"7", "", "", "", ""}},
        {"owner", {"Team2", "", "", "", ""}},
        {"code", {"-x5", "", "", "", ""}},
        {"ratio", {"1234.5", "", "", "", ""}},
        {"date", {"", "", "", "2024-03-20", ""}},
        {"milestone_date", {"", "", "", "2024-03-20", ""}},
        {"start", {"", "2024-03-01", "2024-03-11", "", ""}},
        {"duration", {"", "", "", "", ""}},
        // Read as a number like every other column: 3 with the suffix d.
        {"duration_spec", {"", "", "", "", "3 d"}},
        // The attribute hides the extra field of the same name.
        {"effective_start", {"2024-03-01", "2024-03-01", "2024-03-11", "2024-03-20", ""}},
        {"effective_end", {"2024-03-20", "2024-03-10", "2024-03-15", "2024-03-20", ""}},
        {"is_parent", {"true", "false", "false", "false", "false"}},
        {"milestone", {"false", "false", "false", "true", "false"}},
        {"bold", {"false", "false", "true", "false", "false"}},
        {"tags", {"[1, 2]", "", "", "", ""}},
        {"flags", {"[true, null]", "", "", "", ""}},
        {"place", {R"({"city": "Zürich", "quote": "a\"b", "n": 1.5})", "", "", "", ""}},
        {"ok", {"true", "", "", "", ""}},
        {"none", {"[]", "", "", "", ""}},
        {"note", {"", "", "", "", ""}},
        {"missing", {"", "", "", "", ""}},
    };
    for (const auto& [field, cells] : cases) {
        SCOPED_TRACE(field);
        // make_column builds a record straight from the field, without a style, with its default
        // title and flags.
        ColumnRecord record = make_column(field);
        EXPECT_EQ(column_cells(rows, record), cells);
    }
    // The two date fields share a title as well as the cell values above.
    EXPECT_EQ(_default_table_title("milestone_date"), _default_table_title("date"));
}

TEST(RowTableCell, WorkingDaysColumn) {
    // Monday to Friday, 1 January a holiday; the parent spans its children.
    const std::string tasks = R"("tasks": [
        {"name": "P", "children": [{"name": "A", "start": "2024-12-30", "duration": "3wd"},
                                   {"name": "B", "start": "2025-01-03", "end": "2025-01-07"}]},
        {"name": "Own", "working_days": "ten", "start": "2025-01-06", "end": "2025-01-08"},
        {"name": "M", "milestone": true, "date": "2025-01-06"},
        {"name": "Reversed", "start": "2025-01-08", "end": "2025-01-06"},
        {"name": "Undated"}]})";
    // The title comes from the default casing of working_days.
    ColumnRecord record = make_column("working_days");
    EXPECT_EQ(record.title, "Working Days");
    ChartConfig calendar = plan(
        R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"], "holidays": ["2025-01-01"]},)" +
        tasks);
    // The end day is not counted. With the calendar, P runs from 30 December to 7 January and
    // counts 30 and 31 December and 2, 3 and 6 January, which is 5; A's 3wd gives 3; B, from 3 to
    // 7 January, counts only the 3rd and 6th, which is 2. Own's given text wins over its dates,
    // the milestone and the reversed task give 0, and the undated task gives an empty cell.
    EXPECT_EQ(column_cells(testing::rows_for(calendar, 0), record),
              (std::vector<std::string>{"5", "3", "2", "ten", "0", "0", ""}));
    // Without a calendar every day counts.
    ChartConfig plain = plan("{" + tasks);
    // Without a calendar, each count is the days from start to end: P, from 30 December to 7
    // January, gives 8 and B, from 3 to 7 January, gives 4.
    EXPECT_EQ(column_cells(testing::rows_for(plain, 0), record),
              (std::vector<std::string>{"8", "3", "4", "ten", "0", "0", ""}));
}

TEST(RowTableCell, NumberingOfDeeperRows) {
    ChartConfig config = plan(R"({"tasks": ["one", "two", {"name": "three", "children": [
        "a", {"name": "b", "children": ["x"]}]}]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    // Top-level numbers end in a dot; deeper ones join the levels with dots and no trailing dot.
    EXPECT_EQ(column_cells(rows, make_column("task")),
              (std::vector<std::string>{"1.", "2.", "3.", "3.1", "3.2", "3.2.1"}));
}

TEST(RowTableCell, ChildrenColumn) {
    ChartConfig config = plan(R"({"tasks": [{"name": "P", "children": ["C"]}]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    ColumnRecord children = make_column("children");
    // A leaf's empty children list shows as [], while a parent's children cell throws Error
    // instead of giving text.
    EXPECT_EQ(_row_table_cell(rows[1], children), "[]");
    EXPECT_THROW(_row_table_cell(rows[0], children), Error);
}

TEST(RowTableCell, RollupAndOwnValues) {
    ChartConfig rolled = cost_plan(R"(["name", {"field": "cost", "rollup": "sum"}])");
    std::vector<Row> rows = testing::rows_for(rolled, 0);
    // Index 1 is the cost object, since name comes first in the list.
    ColumnRecord cost = _resolve_table_columns(render::ResolvedStyle(rolled.style))[1];
    // With a sum rollup, A shows its own $1,000 plus A.1's $250.5, which is $1,250.5; A.2 has no
    // cost and stays empty, and amounts keep the $ prefix and thousands separator.
    EXPECT_EQ(column_cells(rows, cost),
              (std::vector<std::string>{"$1,250.5", "$250.5", "", "$300"}));

    // Without a rollup, A falls back to its own $1,000.
    cost.rollup.reset();
    EXPECT_EQ(column_cells(rows, cost), (std::vector<std::string>{"$1,000", "$250.5", "", "$300"}));

    // The display factor scales what is shown, with its decimals added.
    cost.display_factor = *support::Decimal::parse("0.001");
    // 1,000 times 0.001 gives $1, 250.5 gives $0.2505 and 300 gives $0.3, so the shown decimals
    // follow the product rather than the source.
    EXPECT_EQ(column_cells(rows, cost), (std::vector<std::string>{"$1", "$0.2505", "", "$0.3"}));
}

TEST(RowTableCell, RollupSkipsSubtreesWhoseFormatsDisagree) {
    // A's subtree mixes $ and €: A has no rollup and shows its own raw value, unscaled, and
    // P's sum goes on without A's subtree.
    for (const char* a_cost : {R"("$1,000")", "1234.5"}) {
        SCOPED_TRACE(a_cost);
        ChartConfig config = plan(std::string(R"({"tasks": [{"name": "P", "cost": "$10",
            "children": [{"name": "A", "cost": )") +
                                  a_cost + R"(, "children": [
                {"name": "A1", "cost": "$5"}, {"name": "A2", "cost": "€7"}]},
              {"name": "B", "cost": "$2"}]}]})");
        std::vector<Row> rows = testing::rows_for(config, 0);
        ColumnRecord cost = make_column("cost");
        // A factor of 2 doubles each shown amount: P's sum 10 + 2 = 12 shows as $24, A1 as $10, A2
        // as €14 and B as $4.
        cost.rollup = RollupKind::sum;
        cost.display_factor = 2;
        // A's cell is its source text: the string keeps $1,000, and the number shows as 1234.5
        // with no separator.
        std::string raw = Json::parse(a_cost).is_string() ? "$1,000" : "1234.5";
        EXPECT_EQ(column_cells(rows, cost),
                  (std::vector<std::string>{"$24", raw, "$10", "€14", "$4"}));
        // A, whose subtree disagrees, has no rollup value at all.
        EXPECT_FALSE(_task_rollup_value(*rows[1].task, *rows[1].schedule, "cost"));
        auto p = _task_rollup_value(*rows[0].task, *rows[0].schedule, "cost");
        ASSERT_TRUE(p);
        // The rollup amount is unscaled; the factor applies only to the shown text.
        EXPECT_EQ(p->amount, support::Decimal(12));
        EXPECT_EQ(p->spec.prefix, "$");
    }
}

TEST(RowTableCell, TextColumnsHaveNoColumnValue) {
    ChartConfig config = plan(R"({"tasks": [{"name": "42", "description": "7",
        "offset": "3", "task": "9", "cost": "5"}]})");
    const Task& task = config.tasks[0];
    const Schedule& schedule = testing::schedule_of(config);
    // The label columns give no numeric value even when their texts are digits and rollup and
    // total are set, while cost with the text 5 does.
    for (const char* field : {"task", "name", "description", "offset"}) {
        ColumnRecord record = make_column(field);
        record.rollup = RollupKind::sum;
        record.total = true;
        EXPECT_FALSE(_task_table_numeric_value(task, schedule, record)) << field;
    }
    EXPECT_TRUE(_task_table_numeric_value(task, schedule, make_column("cost")));
}

TEST(TableCellFont, BoldInTheLabelCellsOfRowsWithABoldLabel) {
    ChartConfig config = plan(R"({"style": {"bold_tasks": true}, "tasks": [
        {"name": "Top", "children": [{"name": "Plain"}, {"name": "Marked", "bold": true}]}]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    // With bold_tasks, Top as a top-level row and Marked with its own bold flag are bold, while
    // Plain is not; only the task and name cells show it.
    const std::vector<std::pair<std::string, std::vector<bool>>> cases = {
        {"task", {true, false, true}},          {"name", {true, false, true}},
        {"description", {false, false, false}}, {"cost", {false, false, false}},
        {"offset", {false, false, false}},
    };
    for (const auto& [field, bold] : cases) {
        SCOPED_TRACE(field);
        std::vector<bool> seen;
        for (const Row& row : rows)
            seen.push_back(
                body_cell_font(row, make_column(field), render::ResolvedStyle(config.style)).bold);
        EXPECT_EQ(seen, bold);
    }
}

}  // namespace
}  // namespace quorvane::render
