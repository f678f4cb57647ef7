// The compare table: signed days, offsets, cells with their planned fallback, totals,
// filters, columns, the CSV of a small pair byte for byte, files left by failures, and the
// drawn table's strips, markers and strike lines.
#include "render/compare_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "plot/figure.hpp"
#include "plot/png_file.hpp"
#include "plot/test_files.hpp"
#include "render/footer.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::plot::testing::read_all;
using quorvane::plot::testing::read_png;
using quorvane::plot::testing::TempDir;
using quorvane::testing::artists_of;
using quorvane::testing::data_path;
using quorvane::testing::expect_error;
using quorvane::testing::plan;

using Texts = std::vector<std::string>;

using Pair = quorvane::testing::ComparePair;

std::string tasks(const std::string& list) {
    // Wraps a JSON task list into a whole plan document.
    return R"({"tasks": )" + list + "}";
}

TEST(FormatSignedDays, LargestEvenUnit) {
    const std::vector<std::pair<long, std::string>> cases = {
        {0, "0d"},    {3, "+3d"},    {-10, "-10d"}, {14, "+2w"},    {35, "+5w"},
        {30, "+1mo"}, {60, "+2mo"},  {210, "+7mo"}, {420, "+14mo"}, {364, "+52w"},
        {365, "+1y"}, {-730, "-2y"}, {31, "+31d"},  {-7, "-1w"},    {1, "+1d"},
    };
    // The largest unit that divides the count evenly wins, tried as years of 365, months of 30,
    // weeks of 7, then days. Thus 420 gives "+14mo", not "+60w", and 364 gives "+52w". Zero
    // carries no sign.
    for (const auto& [days, text] : cases)
        EXPECT_EQ(_format_signed_days(days), text) << days;
}

TEST(CompareOffset, LengthChangeForTasksDateShiftForMilestones) {
    Pair pair(tasks(R"([
        {"name": "Stretched", "start": "2024-01-01", "end": "2024-01-15"},
        {"name": "Moved", "start": "2024-01-01", "end": "2024-01-15"},
        {"name": "Slipped", "milestone": true, "date": "2024-03-01"},
        {"name": "Became a task", "milestone": true, "date": "2024-03-01"},
        {"name": "Undated", "milestone": true},
        {"name": "Dropped", "start": "2024-01-01", "end": "2024-01-02"},
        {"name": "Parent", "children": [{"name": "Child", "start": "2024-02-01", "end": "2024-02-03"}]}])"),
              tasks(R"([
        {"name": "Stretched", "start": "2024-01-01", "end": "2024-01-29"},
        {"name": "Moved", "start": "2024-01-11", "end": "2024-01-25"},
        {"name": "Slipped", "milestone": true, "date": "2024-01-31"},
        {"name": "Became a task", "start": "2024-03-04", "end": "2024-03-20"},
        {"name": "Undated", "milestone": true, "date": "2024-05-01"},
        {"name": "Parent", "children": [{"name": "Child", "start": "2024-02-01", "end": "2024-02-10"}]},
        {"name": "New", "start": "2024-01-01", "end": "2024-01-02"}])"));
    // For tasks the offset is the change in length: Stretched grows from 14 to 28 days for "+2w",
    // while Moved shifts with the same length for "0d". Slipped moves back 30 days (2024 February
    // has 29) for "-1mo". The milestone that became a task shifts from its date to the task's
    // start, "+3d". The undated milestone gives "0d". The child grows by 7 days, and the parent
    // shows the same "+1w".
    EXPECT_EQ(pair.cells("offset"),
              (Texts{"+2w", "0d", "-1mo", "+3d", "0d", "Removed", "+1w", "+1w", "Added"}));
}

TEST(TaskDurationDays, WholeDaysOrZero) {
    ChartConfig config = plan(tasks(R"([{"name": "a", "start": "2024-02-27", "end": "2024-03-02"},
                                        {"name": "b", "start": "2024-02-27"}, "c"])"));
    // Across the 2024 leap day, 02-27 to 03-02 is 4 days. A task without an end, or without dates,
    // counts zero.
    EXPECT_EQ(_task_duration_days(testing::dates_of(config, config.tasks[0])), 4);
    EXPECT_EQ(_task_duration_days(testing::dates_of(config, config.tasks[1])), 0);
    EXPECT_EQ(_task_duration_days(testing::dates_of(config, config.tasks[2])), 0);
}

TEST(CompareCells, ActualValueFirstThenPlanned) {
    Pair pair(tasks(R"([
        {"name": "A", "cost": "$500", "owner": "Ann", "done": true, "note": "old", "tags": [],
         "description": "planned words"},
        {"name": "B", "cost": "$100", "owner": "Bob", "done": true, "tags": ["x"]},
        {"name": "C", "cost": 7, "description": "gone"}])"),
              tasks(R"([
        {"name": "A", "owner": "", "done": false, "note": null, "tags": [], "description": ""},
        {"name": "B", "cost": "$250", "owner": "Bea", "done": 0, "tags": []},
        {"name": "D", "owner": "Dee"}])"));
    // The added D keeps its own actual number 3, the same as removed C.
    EXPECT_EQ(pair.cells("task"), (Texts{"1.", "2.", "3.", "3."}));
    EXPECT_EQ(pair.cells("name"), (Texts{"A", "B", "C", "(D)"}));
    EXPECT_EQ(pair.cells("description"), (Texts{"planned words", "", "gone", ""}));
    // A cell takes the actual value when it has one, else the planned value. A's actual missing
    // cost and empty owner fall back to "$500" and "Ann", while added D has no planned side to
    // fall back to.
    EXPECT_EQ(pair.cells("cost"), (Texts{"$500", "$250", "7", ""}));
    EXPECT_EQ(pair.cells("owner"), (Texts{"Ann", "Bea", "", "Dee"}));
    // false and 0 are values; an empty list falls back, and shows when both are empty.
    EXPECT_EQ(pair.cells("done"), (Texts{"false", "0", "", ""}));
    EXPECT_EQ(pair.cells("note"), (Texts{"old", "", "", ""}));
    EXPECT_EQ(pair.cells("tags"), (Texts{"[]", "[\"x\"]", "", ""}));
}

TEST(HasTableValue, EmptyThingsAreNotValues) {
    std::vector<Task> none;
    std::vector<Task> one(1);
    const std::vector<std::pair<FieldValue, bool>> cases = {
        {std::monostate{}, false},
        {Json(nullptr), false},
        {Json(""), false},
        {Json::array(), false},
        {Json::object(), false},
        {static_cast<const std::vector<Task>*>(&none), false},
        {Json(false), true},
        {Json(0), true},
        {Json(" "), true},
        {Json::array({1}), true},
        {testing::date(2024, 1, 1), true},
        {static_cast<const std::vector<Task>*>(&one), true},
    };
    // Empty strings, arrays, objects, null, nothing and an empty task list are not values. False,
    // zero, a blank, a date and a non-empty list are.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(_has_table_value(cases[i].first), cases[i].second) << "case " << i;
}

TEST(CompareFooter, RemovedRowsCountWithPlannedValues) {
    Pair pair(tasks(R"([{"name": "Gone", "cost": "$100"}, {"name": "Kept", "cost": "$200"}])"),
              tasks(R"([{"name": "Kept", "cost": "$250"}])"));
    auto columns =
        _resolve_table_columns(render::ResolvedStyle(plan(R"({"style": {"table_columns": ["name",
        {"field": "cost", "total": true}]}, "tasks": []})")
                                                         .style),
                               true);
    // The removed row counts with its planned $100 and the matched row with its actual $250, so
    // the total is $350. The third cell belongs to the Offset column that the compare mode
    // appends.
    auto footer = _build_table_footer_cells(pair.rows, columns, _compare_table_numeric_value);
    ASSERT_TRUE(footer.has_value());
    EXPECT_EQ(*footer, (Texts{"Total", "$350", ""}));
}

TEST(CompareColumns, OffsetAppendedUnlessListed) {
    auto fields = [](const std::string& columns) {
        Texts out;
        ChartConfig config =
            plan(R"({"style": {"table_columns": )" + columns + R"(}, "tasks": []})");
        for (const ColumnRecord& column :
             _resolve_table_columns(render::ResolvedStyle(config.style), true))
            out.push_back(column.title);
        return out;
    };
    // The true argument appends Offset after the default Task, Name and Description. A listed
    // offset keeps its place and title, and nothing is appended.
    EXPECT_EQ(fields("[]"), (Texts{"Task", "Name", "Description", "Offset"}));
    EXPECT_EQ(fields(R"(["name", {"field": "offset", "title": "Drift"}, "owner"])"),
              (Texts{"Name", "Drift", "Owner"}));
}

TEST(CompareFilters, TheRowsTaskDecides) {
    Pair pair(tasks(R"([{"name": "Was a milestone", "milestone": true, "date": "2024-01-01"},
                        {"name": "Gate", "milestone": true, "date": "2024-01-05"},
                        {"name": "Work"}])"),
              tasks(R"([{"name": "Was a milestone", "start": "2024-01-01", "end": "2024-01-09"},
                        {"name": "Gate", "milestone": true, "date": "2024-01-07"},
                        {"name": "Work"}])"));
    auto names = [](const std::vector<CompareRow>& rows) {
        Texts out;
        for (const CompareRow& row : rows)
            out.push_back(row.task->name);
        return out;
    };
    // The task shown on the row decides. Was a milestone is now an actual task, so milestones_only
    // keeps only Gate and no_milestones keeps the other two.
    EXPECT_EQ(names(_filter_compare_rows_for_table(pair.rows, true, false)), (Texts{"Gate"}));
    EXPECT_EQ(names(_filter_compare_rows_for_table(pair.rows, false, true)),
              (Texts{"Was a milestone", "Work"}));
    EXPECT_EQ(_filter_compare_rows_for_table(pair.rows, false, false).size(), 3u);
    expect_error([&] { _filter_compare_rows_for_table(pair.rows, true, true); },
                 "Cannot use milestones_only and no_milestones together.");
    Pair plain(tasks(R"(["a"])"), tasks(R"(["b"])"));
    expect_error([&] { _filter_compare_rows_for_table(plain.rows, true, false); },
                 "No milestones to render.");
    // A removed row has only its planned milestone, and it still counts as a milestone for the
    // filter.
    Pair gates(tasks(R"([{"name": "g", "milestone": true}])"), tasks("[]"));
    expect_error([&] { _filter_compare_rows_for_table(gates.rows, false, true); },
                 "No non-milestone tasks to render.");
}

TEST(CompareCsv, SmallPairByteForByte) {
    TempDir dir;
    ChartConfig planned = load_chart(data_path("compare_planned.json"));
    ChartConfig actual = load_chart(data_path("compare_actual.json"));
    // The upper-case ".CSV" extension still writes CSV, byte for byte like the stored file, with
    // CRLF line ends.
    std::string path = dir.file("compare.CSV");
    render_compare_table(planned, actual, path);
    EXPECT_EQ(read_all(path), read_all(data_path("compare.csv")));

    // Filters and depth reach the CSV; the default columns end in Offset.
    std::string small = dir.file("small.csv");
    // At depth 1 the differing children are hidden, so A matches with "0d". B is removed and C
    // added, both numbered 2.
    render_compare_table(plan(tasks(R"([{"name": "A", "children": ["a1"]}, "B"])")),
                         plan(tasks(R"([{"name": "A", "children": ["a2"]}, "C"])")), small,
                         {.render_depth = 1});
    EXPECT_EQ(read_all(small),
              "Task,Name,Description,Offset\r\n1.,A,,0d\r\n2.,B,,Removed\r\n"
              "2.,(C),,Added\r\n");
    render_compare_table(planned, actual, small, {.milestones_only = true});
    EXPECT_EQ(read_all(small),
              "Task,Name,Description,Owner,Cost,Offset\r\n4.,Handover,,,,+1mo\r\n");
}

// Two assertions check the failure: a count of zero proves no partial file is left, and a count of
// one later proves no temporary file sits beside the kept one.
TEST(CompareCsv, FailureLeavesNoFileAndKeepsAnExistingOne) {
    // The children column fails at a parent's cell, after earlier rows were made.
    ChartConfig planned = plan(R"({"style": {"table_columns": ["name", "children"]},
                                   "tasks": ["leaf", {"name": "P", "children": ["C"]}]})");
    ChartConfig actual = plan(tasks(R"(["leaf"])"));
    TempDir dir;
    std::string path = dir.file("compare.csv");
    EXPECT_THROW(render_compare_table(planned, actual, path), Error);
    EXPECT_EQ(dir.count(), 0u);

    // Writing content first checks that a failed render leaves an existing file untouched,
    // including a failure before any rows are made.
    std::ofstream(path, std::ios::binary) << "old,content\r\n";
    EXPECT_THROW(render_compare_table(planned, actual, path), Error);
    expect_error([&] { render_compare_table(plan(tasks("[]")), plan(tasks("[]")), path); },
                 "No tasks to render.");
    EXPECT_EQ(read_all(path), "old,content\r\n");
    EXPECT_EQ(dir.count(), 1u);
}

// The body rows' artists of a drawn compare table.
struct Drawn {
    std::vector<plot::Rect> strips;
    std::vector<plot::Marker> markers;
    std::vector<plot::Segment> strikes;
    std::vector<plot::Text> cells;
};

// Body artists are picked by shape. Strips are rectangles 0.01 wide, strikes are horizontal
// segments and cells are rectangle-clipped texts.
Drawn drawn(const plot::Pane& pane) {
    Drawn d;
    for (const plot::Rect& rect : artists_of<plot::Rect>(pane)) {
        if (rect.w == 0.01)
            d.strips.push_back(rect);
    }
    d.markers = artists_of<plot::Marker>(pane);
    for (const plot::Segment& segment : artists_of<plot::Segment>(pane)) {
        if (segment.y0 == segment.y1)
            d.strikes.push_back(segment);
    }
    for (const plot::Text& text : artists_of<plot::Text>(pane)) {
        if (text.clip == plot::Clip::rect)
            d.cells.push_back(text);
    }
    return d;
}

TEST(DrawnCompareTable, StripsAndMarkersTakeTheActualSide) {
    Pair pair(R"({"style": {"colors": ["#111111"], "milestone_color": "#AA0000"},
                  "tasks": [{"name": "Kept"}, {"name": "Gone"},
                            {"name": "Was a milestone", "milestone": true, "date": "2024-01-01"},
                            {"name": "Gate", "start": "2024-01-01", "end": "2024-01-02"}]})",
              R"({"style": {"colors": ["#222222"], "milestone_color": "#00AA00"},
                  "tasks": [{"name": "Kept"},
                            {"name": "Was a milestone", "start": "2024-01-01", "end": "2024-01-09"},
                            {"name": "Gate", "milestone": true, "date": "2024-01-05",
                             "color": "#0000AA"}]})");
    Drawn d = drawn(build_compare_table_figure(pair.rows, pair.planned, pair.actual).panes[0]);
    // Kept, Gone (removed: planned colour), Was a milestone (now a task), and Gate below.
    Texts strips;
    for (const auto& strip : d.strips)
        strips.push_back(strip.face);
    // Kept and the former milestone take the actual colour and removed Gone keeps the planned one.
    // Gate, now a milestone, draws a marker instead of a strip.
    EXPECT_EQ(strips, (Texts{"#222222", "#111111", "#222222"}));
    ASSERT_EQ(d.markers.size(), 1u);
    // The marker takes the task's own colour over both milestone_color settings.
    EXPECT_EQ(d.markers[0].face, "#0000AA");
    EXPECT_EQ(d.markers[0].code, "D");
}

TEST(DrawnCompareTable, StrikeLinesOverRemovedRowsButNotTheirOffset) {
    std::string words;
    // The long repeated text forces the removed description to wrap onto several lines.
    for (int i = 0; i < 80; ++i)
        words += "planned words ";
    Pair pair(R"({"title": "Plan", "style": {"table_columns": ["task", "name", "description",
                  "owner"]}, "tasks": [{"name": "Kept", "owner": "Ann"},
                  {"name": "Gone", "description": ")" +
                  words + R"(", "owner": ""}]})",
              R"({"title": "Actual", "tasks": [{"name": "Kept"}, {"name": "New"}]})");
    plot::Figure figure = build_compare_table_figure(pair.rows, pair.planned, pair.actual);
    ASSERT_EQ(figure.texts.size(), 1u);
    EXPECT_EQ(figure.texts[0].text, "Plan vs Actual");
    // Titles of blanks are no title: no text, and 0.45 in less height.
    pair.planned.title = " ";
    pair.actual.title = "\t";
    plot::Figure untitled = build_compare_table_figure(pair.rows, pair.planned, pair.actual);
    EXPECT_TRUE(untitled.texts.empty());
    // A blank title pair removes both the title text and its share of the figure height.
    EXPECT_NEAR(figure.height - untitled.height, 0.45, 1e-9);
    Drawn d = drawn(figure.panes[0]);
    // Rows: Kept, Gone (removed), (New). Gone strikes task, name and description; its
    // owner cell is empty and its offset is never struck.
    ASSERT_EQ(d.strikes.size(), 3u);
    std::vector<plot::Text> gone;
    for (const auto& cell : d.cells) {
        if (cell.y == d.strikes[0].y0)
            gone.push_back(cell);
    }
    // Gone's row holds five cells: task, name, description, the empty owner, and the "Removed"
    // offset.
    ASSERT_EQ(gone.size(), 5u);
    EXPECT_EQ(gone[1].text, "Gone");
    EXPECT_EQ(gone[4].text, "Removed");
    for (std::size_t c = 0; c < 3; ++c) {
        // Each strike starts at its cell's position, has a fixed colour and width, and is drawn
        // above the text.
        EXPECT_DOUBLE_EQ(d.strikes[c].x0, gone[c].x);
        EXPECT_DOUBLE_EQ(d.strikes[c].y0, gone[c].y);
        EXPECT_EQ(d.strikes[c].color, "#111111");
        EXPECT_DOUBLE_EQ(d.strikes[c].width, 1.2);
        EXPECT_EQ(d.strikes[c].z, 6);
        EXPECT_GT(d.strikes[c].z, gone[c].z);
    }
    // The wrapped description's line runs as long as its whole text, up to 0.99.
    EXPECT_NE(gone[2].text.find('\n'), std::string::npos);
    // The strike covers the wrapped description's full unwrapped length but stops at 0.99, past
    // the owner cell's start.
    EXPECT_DOUBLE_EQ(d.strikes[2].x1, 0.99);
    EXPECT_GT(d.strikes[2].x1, gone[3].x);
    // The removed name is bold (top level) and measured bold: longer than regular.
    double bold_length = d.strikes[1].x1 - d.strikes[1].x0;
    // The regular width is scaled in the same way as the bold strike, so a longer strike shows
    // that the name was measured in bold.
    double regular = _measure_text_width_in("Gone", FontSetting{12, false}) / (14 * 0.94);
    EXPECT_GT(bold_length, regular);
}

TEST(RenderCompareTable, ImageForOtherExtensions) {
    TempDir dir;
    std::string path = dir.file("compare.png");
    render_compare_table(load_chart(data_path("compare_planned.json")),
                         load_chart(data_path("compare_actual.json")), path, {.dpi = 72});
    auto png = read_png(path);
    // A 72 dpi image still comes out more than 900 pixels wide, so any extension other than CSV
    // gives a drawn table.
    EXPECT_GT(png.width, 900u);
    EXPECT_GT(png.height, 100u);
}

}  // namespace
}  // namespace quorvane::render
