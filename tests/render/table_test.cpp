// The task table: CSV paths, milestone filters, CSV files byte for byte, files left by
// failures, the drawn table as a scene, and one saved image.
#include "render/table.hpp"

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
#include "render/rows.hpp"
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

// Opens in binary mode so CRLF line endings reach the file exactly as given; the unnamed stream is
// flushed and closed at the end of the statement, before the test renders over the file or reads
// it.
void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Only the last path component counts, and its extension is compared in any case. The cases expect
// at least one character other than a dot before the final .csv, so .hidden.csv and a..csv count
// while .csv, ..csv and out/...csv do not. A trailing slash leaves an empty last component, which
// never counts.
TEST(CsvExtension, LastComponentAnyCase) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"table.csv", true},      {"table.CSV", true},       {"table.Csv", true},
        {"out/table.csv", true},  {"a..csv", true},          {".hidden.csv", true},
        {"table.csv.png", false}, {".csv", false},           {"..csv", false},
        {"out/.csv", false},      {"out/...csv", false},     {"table.csvx", false},
        {"tablecsv", false},      {"out.csv/table", false},  {"out.csv/", false},
        {"table.", false},        {"/abs/path/x.cSv", true},
    };
    // The path is streamed into the failure message so that a failing case names itself.
    for (const auto& [path, csv] : cases)
        EXPECT_EQ(has_csv_extension(path), csv) << path;
}

// Rows numbered 1, 1.1, 1.2 (milestone), 2, 3 (milestone).
const char* const MILESTONE_PLAN = R"({"tasks": [
    {"name": "Build", "children": [{"name": "Frame"},
                                   {"name": "Topped out", "milestone": true, "date": "2024-05-01"}]},
    {"name": "Fit out"},
    {"name": "Open", "milestone": true, "date": "2024-09-01"}]})";

// Collects each row's number in row order, so that filter results can be compared as plain lists
// of strings.
std::vector<std::string> numbers_of(const std::vector<Row>& rows) {
    std::vector<std::string> numbers;
    for (const Row& row : rows)
        numbers.push_back(row.number);
    return numbers;
}

// MILESTONE_PLAN flattens to five rows, with its milestones at positions 2 and 4; each filter
// keeps the surviving rows in their order.
TEST(FilterRowsForTable, FlagsAndMessages) {
    using Numbers = std::vector<std::string>;
    ChartConfig mixed = plan(MILESTONE_PLAN);
    // Depth 0 flattens every level, giving all five rows listed above MILESTONE_PLAN.
    std::vector<Row> rows = testing::rows_for(mixed, 0);
    EXPECT_EQ(numbers_of(_filter_rows_for_table(rows, false, false)),
              (Numbers{"1", "1.1", "1.2", "2", "3"}));
    std::vector<Row> milestones = _filter_rows_for_table(rows, true, false);
    EXPECT_EQ(numbers_of(milestones), (Numbers{"1.2", "3"}));
    // Kept rows are unchanged: colours and positions of the full flattening.
    EXPECT_EQ(milestones[1].color, rows[4].color);
    // row_index stays 4, the position of row 3 in the full list, and not its position 1 in the
    // filtered list.
    EXPECT_EQ(milestones[1].row_index, 4);
    // no_milestones drops 1.2 and 3 but keeps the parent 1, which is not a milestone itself even
    // though one of its children is.
    EXPECT_EQ(numbers_of(_filter_rows_for_table(rows, false, true)), (Numbers{"1", "1.1", "2"}));
    expect_error([&] { _filter_rows_for_table(rows, true, true); },
                 "Cannot use milestones_only and no_milestones together.");

    ChartConfig plain = plan(R"({"tasks": ["a", "b"]})");
    std::vector<Row> plain_rows = testing::rows_for(plain, 0);
    // Asking only for milestones on a plan that has none fails instead of rendering an empty
    // table.
    expect_error([&] { _filter_rows_for_table(plain_rows, true, false); },
                 "No milestones to render.");
    // The flag conflict is reported before the empty-milestone check: these rows have no
    // milestones, yet the conflict message is the one raised.
    expect_error([&] { _filter_rows_for_table(plain_rows, true, true); },
                 "Cannot use milestones_only and no_milestones together.");

    ChartConfig only =
        plan(R"({"tasks": [{"name": "m", "milestone": true, "date": "2024-01-01"}]})");
    std::vector<Row> only_rows = testing::rows_for(only, 0);
    // The mirror case: dropping the milestones from a plan made only of milestones leaves nothing,
    // so the call fails.
    expect_error([&] { _filter_rows_for_table(only_rows, false, true); },
                 "No non-milestone tasks to render.");
}

TEST(TableCsv, FixturesByteForByte) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"table_default", "out.csv"},
        {"table_quoting", "out.CSV"},
        {"table_costs", "out.Csv"},
    };
    for (const auto& [fixture, name] : cases) {
        SCOPED_TRACE(fixture);
        std::string path = dir.file(name);
        render_table(load_chart(data_path(fixture + ".json")), path);
        EXPECT_EQ(read_all(path), read_all(data_path(fixture + ".csv")));
    }
}

// Each case pairs a plan with table options and the exact CSV text expected, where every line ends
// in CRLF.
TEST(TableCsv, EmptyFieldsAndFilters) {
    struct Case {
        std::string plan_json;
        // The designated initializers below set only the options a case needs; every other option
        // keeps its default.
        TableOptions options;
        std::string csv;
    };
    // In the milestones_only case only 1.2 (cost 4) and 2. (cost 8) remain, so the footer total is
    // 4 + 8 = 12, and the costs of A and B are not counted. Top-level numbers end in a dot and
    // nested ones do not. At render_depth 1 the children B and C are hidden, and A and D are
    // numbered 1. and 2.
    const std::vector<Case> cases = {
        // A row of one empty field is two quotes; two empty fields are a comma.
        {R"({"style": {"table_columns": [{"field": "name", "title": ""}]},
             "tasks": [{"name": ""}, "x"]})",
         {},
         "\"\"\r\n\"\"\r\nx\r\n"},
        {R"({"style": {"table_columns": [{"field": "name", "title": ""}, "owner"]},
             "tasks": [{"name": ""}]})",
         {},
         ",Owner\r\n,\r\n"},
        // Filtered rows keep their numbers; the footer adds the rows shown.
        {R"({"style": {"table_columns": ["task", "name", {"field": "cost", "total": true}]},
             "tasks": [{"name": "A", "cost": 1, "children": [{"name": "B", "cost": 2},
                {"name": "M", "milestone": true, "date": "2024-01-01", "cost": 4}]},
                {"name": "N", "milestone": true, "date": "2024-02-01", "cost": 8}]})",
         {.milestones_only = true},
         "Task,Name,Cost\r\n1.2,M,4\r\n2.,N,8\r\n,Total,12\r\n"},
        {R"({"tasks": [{"name": "A", "children": ["B", "C"]}, "D"]})",
         {.render_depth = 1},
         "Task,Name,Description\r\n1.,A,\r\n2.,D,\r\n"},
        // Codes: a column of kind "text" shows them as written and sums nothing; ids do so
        // unless a task's id is a number; "amount" keeps reading them.
        {R"({"style": {"table_columns": ["id", {"field": "ticket", "kind": "text", "total": true},
                                         "team", {"field": "hours", "kind": "Amount", "total": true}]},
             "tasks": [{"id": "t00", "name": "A", "ticket": "JIRA-0042", "team": "Team 01", "hours": "4 h"},
                       {"id": "S-08", "name": "B", "ticket": "7", "team": "Team 02", "hours": "6 h"}]})",
         {},
         "ID,Ticket,Team,Hours\r\nt00,JIRA-0042,Team1,4 h\r\nS-08,7,Team2,6 h\r\nTotal,,,10 h\r\n"},
        {R"({"style": {"table_columns": ["id", {"field": "id", "kind": "text"}]},
             "tasks": [{"id": 3, "name": "A"}, {"id": "t00", "name": "B"}]})",
         {},
         "ID,ID\r\n3,3\r\nt0,t00\r\n"},
    };
    TempDir dir;
    // In the codes case the Amount column reads 4 h + 6 h as 10 h, while the text Ticket column
    // sums nothing and keeps its values as written. The team column, which has no kind, writes
    // Team 01 as Team1. In the last case the numeric id 3 makes the plain ID column print t00 as
    // t0, while the text column repeats both ids as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan_json);
        // Every case writes to the same file name, and each render replaces the previous case's
        // table, so read_all sees only the current output.
        std::string path = dir.file("t.csv");
        render_table(plan(c.plan_json), path, c.options);
        EXPECT_EQ(read_all(path), c.csv);
    }
}

// For each failing plan, three checks run in turn. In a fresh directory, a failed render creates
// no file and leaves nothing behind. A file that already exists survives a failed render
// unchanged. Conflicting filter options fail with their own message and also leave the old file
// untouched.
TEST(TableCsv, FailureLeavesNoFileAndKeepsAnExistingOne) {
    const std::vector<std::string> failing = {
        // A children column fails at the parent's cell, after rows before it were made.
        R"({"style": {"table_columns": ["name", "children"]},
            "tasks": ["leaf", {"name": "P", "children": ["C"]}]})",
        R"({"style": {"table_columns": ["name", {"field": "cost", "rollup": "Sum"}]},
            "tasks": ["a"]})",
    };
    for (const std::string& plan_json : failing) {
        SCOPED_TRACE(plan_json);
        // A new TempDir for each plan, so the count checks below see only this iteration's files.
        TempDir dir;
        std::string path = dir.file("table.csv");
        EXPECT_THROW(render_table(plan(plan_json), path), Error);
        EXPECT_FALSE(std::filesystem::exists(path));
        // A count of zero shows that no partial or side file was left in the directory either.
        EXPECT_EQ(dir.count(), 0u);

        write_file(path, "old,content\r\n");
        EXPECT_THROW(render_table(plan(plan_json), path), Error);
        EXPECT_EQ(read_all(path), "old,content\r\n");
        // Still one file: the failed render neither replaced it nor wrote a second file beside it.
        EXPECT_EQ(dir.count(), 1u);

        // With both filters set, this plan fails on the filter conflict instead of its own column
        // error, which shows the options are checked before any cell is made.
        TableOptions both{.milestones_only = true, .no_milestones = true};
        expect_error([&] { render_table(plan(plan_json), path, both); },
                     "Cannot use milestones_only and no_milestones together.");
        EXPECT_EQ(read_all(path), "old,content\r\n");
    }

    // A shorter table replaces a longer file whole.
    TempDir dir;
    std::string path = dir.file("table.csv");
    // 1000 bytes of x are longer than the fixture's table; matching the fixture below shows the
    // old file was replaced whole, with no leftover tail.
    write_file(path, std::string(1000, 'x'));
    render_table(load_chart(data_path("table_default.json")), path);
    EXPECT_EQ(read_all(path), read_all(data_path("table_default.csv")));
    // Only the table file remains afterwards.
    EXPECT_EQ(dir.count(), 1u);
}

// has_csv_extension looks at the last extension only, so table.csv.png takes the image path and
// yields a PNG, saved here at 30 dpi.
TEST(RenderTable, PathDecidesBetweenCsvAndImage) {
    TempDir dir;
    ChartConfig config = load_chart(data_path("table_default.json"));
    render_table(config, dir.file("table.csv.png"), {.dpi = 30});
    // The first eight bytes are the standard PNG signature.
    EXPECT_EQ(read_all(dir.file("table.csv.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
    // ".csv" alone has no extension: drawn, and no image format takes it.
    EXPECT_THROW(render_table(config, dir.file(".csv")), Error);
    // The failed image save leaves no file named .csv behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file(".csv")));
    // Only table.csv.png remains in the directory.
    EXPECT_EQ(dir.count(), 1u);
}

// ---- The drawn table ----

// Five body rows (1, 1.1, 1.2 milestone, 2, 3 milestone with own colour and marker) and a
// footer; the description of 1.1 wraps.
const char* const FIGURE_PLAN = R"({"title": "Plan", "style": {"table_columns":
    ["task", "name", "description", {"field": "cost", "total": true}]}, "tasks": [
  {"name": "Alpha", "description": "short", "cost": 5, "children": [
    {"name": "Alpha one", "cost": 7, "description": "A description long enough to need several lines in its column: it lists the survey, the drawings, the reviews with the owner, the structural checks, the services layout, the fire strategy, the budget update and the approvals that the design stage has to produce before the tender can start."},
    {"name": "Gate", "milestone": true, "date": "2024-01-05"}]},
  {"name": "Beta", "cost": 1},
  {"name": "Done", "milestone": true, "date": "2024-02-01", "color": "#00AA00", "marker": "*"}
]})";

// Groups the pane's artists by role for the checks below; each vector keeps the order in which the
// pane holds them.
struct Drawn {
    std::vector<plot::Rect> header;
    std::vector<plot::Rect> bands;
    std::vector<plot::Rect> strips;
    std::vector<plot::Segment> dividers;
    std::vector<plot::Marker> markers;
    std::vector<plot::Text> titles;
    std::vector<plot::Text> cells;
};

// Sorts rectangles by geometry: one at y 0 with height 1.3 is a header cell, one 0.01 wide is a
// colour strip, and any other is a row band, the footer included. Texts at y 0.65, half the header
// height, are column titles; all other texts are cells.
Drawn drawn(const plot::Pane& pane) {
    Drawn d;
    for (const plot::Rect& r : artists_of<plot::Rect>(pane)) {
        if (r.y == 0 && r.h == 1.3)
            d.header.push_back(r);
        else if (r.w == 0.01)
            d.strips.push_back(r);
        else
            d.bands.push_back(r);
    }
    d.dividers = artists_of<plot::Segment>(pane);
    d.markers = artists_of<plot::Marker>(pane);
    for (const plot::Text& t : artists_of<plot::Text>(pane))
        (t.y == 0.65 ? d.titles : d.cells).push_back(t);
    return d;
}

// Holds the parsed plan, the filtered rows and the figure drawn from them, so tests can compare
// what was drawn against row colours and tasks.
struct Built {
    ChartConfig config;
    std::vector<Row> rows;
    plot::Figure figure;
};

// Merges style_patch into the plan's style object before parsing, so a case changes only the keys
// it names. Rows are flattened at full depth and filtered the way the table filters them, but
// milestones are never dropped. config is filled in first because the rows are made from b.config.
Built build(const std::string& plan_json, const std::string& style_patch = "{}",
            bool milestones_only = false) {
    Json patched = Json::parse(plan_json);
    patched["style"].merge_patch(Json::parse(style_patch));
    Built b{parse_chart(patched), {}, {}};
    b.rows = _filter_rows_for_table(testing::rows_for(b.config, 0), milestones_only, false);
    b.figure = build_table_figure(b.rows, b.config);
    return b;
}

// A text with n newlines has n + 1 lines, so an empty text counts as one line.
std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// FIGURE_PLAN at the default style, checked artist by artist. The pane spans 0 to 1 across and 0
// down to y_bottom, the sum of the header and row heights in line units. At font size 12 one unit
// is 12 × 1.5 / 72 = 0.25 in.
TEST(DrawnTable, DefaultStyle) {
    Built b = build(FIGURE_PLAN);
    ASSERT_EQ(b.figure.panes.size(), 1u);
    const plot::Pane& pane = b.figure.panes[0];
    EXPECT_FALSE(pane.axis_on);
    EXPECT_EQ(pane.x_left, 0.0);
    EXPECT_EQ(pane.x_right, 1.0);
    EXPECT_EQ(pane.y_top, 0.0);
    // y_bottom is the table's height in units; the band sums and the figure height below are
    // checked against it.
    double units = pane.y_bottom;
    EXPECT_EQ(b.figure.background, "#FFFFFF");
    Drawn d = drawn(pane);

    // Header: one cell per column across the whole width, titles bold at the inset.
    ASSERT_EQ(d.header.size(), 4u);
    ASSERT_EQ(d.titles.size(), 4u);
    // Column starts and width fractions are kept for the divider, inset and clip checks further
    // down.
    std::vector<double> starts;
    std::vector<double> fractions;
    double x = 0;
    const std::vector<std::string> titles = {"Task", "Name", "Description", "Cost"};
    for (std::size_t c = 0; c < 4; ++c) {
        const plot::Rect& h = d.header[c];
        // Header cells tile the width from left to right with no gaps, so the running sum of their
        // widths must reach 1.
        EXPECT_NEAR(h.x, x, 1e-12);
        EXPECT_EQ(h.face, "#E1E1E1");
        EXPECT_EQ(h.edge, "#E0E0E0");
        EXPECT_EQ(h.edge_width, 1.0);
        EXPECT_EQ(h.z, 1);
        starts.push_back(h.x);
        fractions.push_back(h.w);
        x += h.w;
        const plot::Text& t = d.titles[c];
        EXPECT_EQ(t.text, titles[c]);
        // Titles sit 0.014 to the right of their cell's left edge, the same inset that body cells
        // use outside the first column.
        EXPECT_NEAR(t.x, h.x + 0.014, 1e-12);
        EXPECT_TRUE(t.bold);
        EXPECT_EQ(t.size, 12);
        EXPECT_EQ(t.color, "black");
        EXPECT_EQ(t.va, plot::VAlign::center);
        EXPECT_EQ(t.clip, plot::Clip::none);
    }
    EXPECT_NEAR(x, 1.0, 1e-12);

    // Bands alternate from the first body row; the footer takes the header colour.
    ASSERT_EQ(d.bands.size(), 6u);
    const std::vector<std::string> fills = {"#FFFFFF", "#F5F5F5", "#FFFFFF",
                                            "#F5F5F5", "#FFFFFF", "#E1E1E1"};
    // Bands start below the 1.3-unit header and stack without gaps, so their heights must add up
    // to exactly y_bottom.
    double y = 1.3;
    for (std::size_t r = 0; r < 6; ++r) {
        const plot::Rect& band = d.bands[r];
        EXPECT_EQ(band.face, fills[r]) << "row " << r;
        EXPECT_NEAR(band.y, y, 1e-12);
        EXPECT_EQ(band.x, 0.0);
        EXPECT_EQ(band.w, 1.0);
        EXPECT_EQ(band.edge, "#E0E0E0");
        EXPECT_EQ(band.edge_width, 0.8);
        y += band.h;
    }
    EXPECT_NEAR(y, units, 1e-12);
    // 0.25 in per unit at font size 12, plus the 0.8 in that TitlePaneAndFigureHeight shows is
    // added when a title is shown.
    EXPECT_NEAR(b.figure.height, units * 0.25 + 0.8, 1e-12);
    EXPECT_GT(d.bands[1].h, 2.6);  // the wrapped description

    // Strips for the three tasks, markers for the two milestones, nothing for the footer.
    ASSERT_EQ(d.strips.size(), 3u);
    // Rows 0, 1 and 3 are the tasks Alpha, Alpha one and Beta. Each strip spans its band's full
    // height in the colour the row got from the flattening.
    const std::vector<std::size_t> striped = {0, 1, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const plot::Rect& strip = d.strips[i];
        const plot::Rect& band = d.bands[striped[i]];
        EXPECT_EQ(strip.face, b.rows[striped[i]].color);
        EXPECT_EQ(strip.edge, "none");
        EXPECT_EQ(strip.x, 0.0);
        EXPECT_EQ(strip.y, band.y);
        EXPECT_EQ(strip.h, band.h);
    }
    ASSERT_EQ(d.markers.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> looks = {{"D", "#FFD700"},
                                                                    {"*", "#00AA00"}};
    // Rows 2 and 4 are the milestones: Gate gets the default code D and colour #FFD700, while Done
    // keeps its own marker and colour.
    const std::vector<std::size_t> marked = {2, 4};
    for (std::size_t i = 0; i < 2; ++i) {
        const plot::Marker& m = d.markers[i];
        const plot::Rect& band = d.bands[marked[i]];
        // Markers are centred vertically in their band at x 0.009, within the 0.01 width used by
        // strips. Their size changes with milestone_size, as the next test shows.
        EXPECT_NEAR(m.x, 0.009, 1e-12);
        EXPECT_NEAR(m.y, band.y + band.h / 2, 1e-12);
        EXPECT_EQ(m.code, looks[i].first);
        EXPECT_EQ(m.face, looks[i].second);
        EXPECT_NEAR(m.size, 9.1, 1e-12);
        EXPECT_EQ(m.edge, "none");
        EXPECT_EQ(m.z, 4);
    }

    // Dividers at every column start but the first, over each row.
    ASSERT_EQ(d.dividers.size(), 6u * 3u);
    // Dividers come row by row, three per row, so divider r*3 + c - 1 is the one at column c's
    // start in row r; none is drawn at x 0.
    for (std::size_t r = 0; r < 6; ++r) {
        for (std::size_t c = 1; c < 4; ++c) {
            const plot::Segment& s = d.dividers[r * 3 + c - 1];
            EXPECT_NEAR(s.x0, starts[c], 1e-12);
            EXPECT_NEAR(s.x1, starts[c], 1e-12);
            EXPECT_EQ(s.y0, d.bands[r].y);
            EXPECT_NEAR(s.y1, d.bands[r].y + d.bands[r].h, 1e-12);
            EXPECT_EQ(s.color, "#E0E0E0");
            EXPECT_EQ(s.width, 1.0);
            EXPECT_EQ(s.z, 2);
        }
    }

    // Cell texts: clipped to their cells, bold for task and name of top-level rows and for
    // the whole footer.
    ASSERT_EQ(d.cells.size(), 6u * 4u);
    // The footer totals the cost column as 5 + 7 + 1 = 13, since Gate and Done add nothing. Its
    // task cell is empty and Total goes in the name column. Top-level numbers end in a dot and
    // nested ones do not.
    const std::vector<std::vector<std::string>> texts = {
        {"1.", "Alpha", "short", "5"}, {"1.1", "Alpha one", "", "7"}, {"1.2", "Gate", "", ""},
        {"2.", "Beta", "", "1"},       {"3.", "Done", "", ""},        {"", "Total", "", "13"},
    };
    // Only top-level rows are bold in the task and name columns, and rows 1 and 2 are nested. In
    // the footer every column is bold.
    const std::vector<bool> bold_rows = {true, false, false, true, true, true};
    for (std::size_t r = 0; r < 6; ++r) {
        const plot::Rect& band = d.bands[r];
        for (std::size_t c = 0; c < 4; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            const plot::Text& t = d.cells[r * 4 + c];
            // The long description is checked by shape: at least three lines, and a band height of
            // one unit per line plus 0.6. Rejoining its lines with spaces gives back the original,
            // so wrapping only turned spaces into line breaks.
            if (r == 1 && c == 2) {
                EXPECT_GE(line_count(t.text), 3u);
                EXPECT_NEAR(band.h, static_cast<double>(line_count(t.text)) + 0.6, 1e-12);
                std::string joined = t.text;
                std::replace(joined.begin(), joined.end(), '\n', ' ');
                EXPECT_EQ(joined, b.rows[1].task->description);
            } else {
                EXPECT_EQ(t.text, texts[r][c]);
            }
            // The first column's text starts at 0.024, which is 0.01 (one strip width) further in
            // than the 0.014 inset of the other columns. The next test shows it back at 0.014 when
            // strips are off.
            EXPECT_NEAR(t.x, c == 0 ? 0.024 : starts[c] + 0.014, 1e-12);
            EXPECT_NEAR(t.y, band.y + band.h / 2, 1e-12);
            EXPECT_EQ(t.bold, (c < 2 || r == 5) && bold_rows[r]);
            EXPECT_EQ(t.size, 12);
            EXPECT_EQ(t.color, "#111111");
            EXPECT_EQ(t.line_spacing, 1.35);
            EXPECT_EQ(t.ha, plot::HAlign::left);
            EXPECT_EQ(t.va, plot::VAlign::center);
            // Each text is clipped to its own cell rectangle, so an overlong text cannot run into
            // the next column or row.
            EXPECT_EQ(t.clip, plot::Clip::rect);
            EXPECT_NEAR(t.clip_rect.x0, starts[c], 1e-12);
            EXPECT_NEAR(t.clip_rect.x1, starts[c] + fractions[c], 1e-12);
            EXPECT_EQ(t.clip_rect.y0, band.y);
            EXPECT_NEAR(t.clip_rect.y1, band.y + band.h, 1e-12);
        }
    }

    // Drawing order: rectangles, then lines, then texts, markers on top.
    for (const plot::Rect& r : artists_of<plot::Rect>(pane))
        EXPECT_EQ(r.z, 1);
    // Together with dividers at z 2 and markers at z 4, checked above, this completes the stacking
    // order 1, 2, 3, 4.
    for (const plot::Text& t : artists_of<plot::Text>(pane))
        EXPECT_EQ(t.z, 3);
}

// Each case patches the default style and checks the strip and marker counts, the marker size, the
// first text's inset, the fills, and whether the top-level name is bold.
TEST(DrawnTable, StyleChangesStripsMarkersColoursAndWeight) {
    struct Case {
        std::string style;
        std::size_t strips;
        std::size_t markers;
        double marker_size;
        double first_text_x;
        std::string header;
        std::string band0;
        std::string band1;
        bool top_name_bold;
    };
    // table_colorize false removes strips and markers even when table_show_markers asks for
    // markers. table_show_markers false gives all five rows a strip instead. milestone_size 8
    // gives markers of size 6 and 20 gives 13. A custom band colour and background also recolour
    // the header and footer, to #CECECE here.
    const std::vector<Case> cases = {
        {"{}", 3, 2, 9.1, 0.024, "#E1E1E1", "#FFFFFF", "#F5F5F5", true},
        {R"({"table_colorize": false})", 0, 0, 0, 0.014, "#E1E1E1", "#FFFFFF", "#F5F5F5", true},
        {R"({"table_colorize": false, "table_show_markers": true})", 0, 0, 0, 0.014, "#E1E1E1",
         "#FFFFFF", "#F5F5F5", true},
        {R"({"table_show_markers": false})", 5, 0, 0, 0.024, "#E1E1E1", "#FFFFFF", "#F5F5F5", true},
        {R"({"milestone_size": 8})", 3, 2, 6, 0.024, "#E1E1E1", "#FFFFFF", "#F5F5F5", true},
        {R"({"milestone_size": 20})", 3, 2, 13, 0.024, "#E1E1E1", "#FFFFFF", "#F5F5F5", true},
        {R"({"row_band_color": "#E0E0E0", "background": "#FAFAFA"})", 3, 2, 9.1, 0.024, "#CECECE",
         "#FAFAFA", "#E0E0E0", true},
        {R"({"bold_tasks": false})", 3, 2, 9.1, 0.024, "#E1E1E1", "#FFFFFF", "#F5F5F5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Built b = build(FIGURE_PLAN, c.style);
        Drawn d = drawn(b.figure.panes[0]);
        EXPECT_EQ(d.strips.size(), c.strips);
        ASSERT_EQ(d.markers.size(), c.markers);
        for (const plot::Marker& m : d.markers)
            EXPECT_NEAR(m.size, c.marker_size, 1e-12);
        // Strips take the row colours, milestone rows included.
        for (std::size_t i = 0; i < d.strips.size() && c.strips == b.rows.size(); ++i)
            EXPECT_EQ(d.strips[i].face, b.rows[i].color);
        ASSERT_EQ(d.cells.size(), 24u);
        // The first cell's x shows whether room was left for a strip.
        EXPECT_NEAR(d.cells[0].x, c.first_text_x, 1e-12);
        EXPECT_EQ(d.header[0].face, c.header);
        EXPECT_EQ(d.bands[0].face, c.band0);
        // bands[2] must match bands[0] again, which confirms the alternation; the last band is the
        // footer, in the header colour.
        EXPECT_EQ(d.bands[1].face, c.band1);
        EXPECT_EQ(d.bands[2].face, c.band0);
        EXPECT_EQ(d.bands.back().face, c.header);
        // cells[1] is Alpha's name: bold_tasks decides this cell but not the footer.
        EXPECT_EQ(d.cells[1].bold, c.top_name_bold);
        EXPECT_TRUE(d.cells[4 * 5 + 1].bold);  // the footer's label
    }
}

// With bold_tasks off, a nested task marked bold is still bold in its task and name cells, while
// its description and the top-level row stay plain. With no totals there is no footer, so 2 rows ×
// 3 default columns give 6 cells.
TEST(DrawnTable, TaskBoldAtAnyDepth) {
    Built b = build(R"({"style": {"bold_tasks": false}, "tasks": [{"name": "P", "children": [
        {"name": "C", "bold": true, "description": "d"}]}]})");
    Drawn d = drawn(b.figure.panes[0]);
    ASSERT_EQ(d.cells.size(), 6u);
    const std::vector<bool> bold = {false, false, false, true, true, false};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.cells[i].bold, bold[i]) << i;
}

// The figure width is set to 10 in. The height adds 0.8 in when a title is shown and 0.35 in when
// it is not, and the pane takes 0.80 or 0.88 of that height. A title of spaces still counts as a
// title; only the empty one is dropped.
TEST(DrawnTable, TitlePaneAndFigureHeight) {
    struct Case {
        std::string title;
        double font_size;
        bool has_title;
    };
    const std::vector<Case> cases = {
        {"Plan", 12, true}, {"", 12, false}, {"   ", 12, true}, {"Plan", 16, true}, {"", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.title + "' at " + std::to_string(c.font_size));
        Json p = Json::parse(FIGURE_PLAN);
        p["title"] = c.title;
        p["style"]["font_size"] = c.font_size;
        p["style"]["width"] = 10;
        Built b = build(p.dump());
        const plot::Pane& pane = b.figure.panes[0];
        // The height of one line unit in inches: font size × 1.5 points divided by 72 points per
        // inch, which is 0.25 in at size 12.
        double line_height = c.font_size * 1.5 / 72;
        EXPECT_EQ(b.figure.width, 10.0);
        EXPECT_NEAR(b.figure.height, pane.y_bottom * line_height + (c.has_title ? 0.8 : 0.35),
                    1e-12);
        EXPECT_NEAR(pane.left, 0.03, 1e-12);
        EXPECT_NEAR(pane.bottom, 0.05, 1e-12);
        EXPECT_NEAR(pane.width, 0.94, 1e-12);
        EXPECT_NEAR(pane.height, c.has_title ? 0.80 : 0.88, 1e-12);
        // Without a title the figure holds no text outside the pane, and the remaining checks do
        // not apply.
        if (!c.has_title) {
            EXPECT_TRUE(b.figure.texts.empty());
            continue;
        }
        ASSERT_EQ(b.figure.texts.size(), 1u);
        const plot::Text& title = b.figure.texts[0];
        EXPECT_EQ(title.text, c.title);
        EXPECT_EQ(title.coords, plot::Coords::figure);
        EXPECT_EQ(title.x, 0.5);
        // The title's top stands as far above the table as over ten one-line rows, where it
        // is 0.97 of the figure's height up and the table's top 0.85.
        double ten_rows_height = (1.3 + 10 * 1.6) * line_height + 0.8;
        // The pane's top is at 0.05 + 0.80 = 0.85 of the figure height. At size 12 the ten-row
        // height is (1.3 + 16) × 0.25 + 0.8 = 5.125 in, so the title stands 0.615 in higher. This
        // plan's own rows play no part in that gap.
        EXPECT_NEAR((title.y - 0.85) * b.figure.height, 0.12 * ten_rows_height, 1e-12);
        EXPECT_EQ(title.ha, plot::HAlign::center);
        EXPECT_EQ(title.va, plot::VAlign::top);
        // The title is bold and three points larger than the table text.
        EXPECT_EQ(title.size, c.font_size + 3);
        EXPECT_TRUE(title.bold);
        EXPECT_EQ(title.color, "black");
    }
}

TEST(DrawnTable, MilestonesOnlyKeepNumbersAndAlternateByPosition) {
    Built b = build(MILESTONE_PLAN, "{}", true);
    Drawn d = drawn(b.figure.panes[0]);
    ASSERT_EQ(d.bands.size(), 2u);  // no footer without totals
    EXPECT_EQ(d.bands[0].face, "#FFFFFF");
    EXPECT_EQ(d.bands[1].face, "#F5F5F5");
    // Two rows of three default columns; cells[3] is the second row's task number.
    ASSERT_EQ(d.cells.size(), 6u);
    EXPECT_EQ(d.cells[0].text, "1.2");
    EXPECT_EQ(d.cells[3].text, "3.");
    EXPECT_EQ(d.markers.size(), 2u);
    EXPECT_TRUE(d.strips.empty());
    EXPECT_NEAR(b.figure.panes[0].y_bottom, 1.3 + 2 * 1.6, 1e-12);
}

TEST(DrawnTable, ExamplePlanSavesAsPng) {
    TempDir dir;
    std::string path = dir.file("plan.png");
    // The path climbs from the test data directory to the examples folder, which holds the plan
    // that is saved through the image path.
    render_table(load_chart(std::string(QUORVANE_TEST_DATA) + "/../../examples/plan.json"), path);
    plot::testing::PngImage image = read_png(path);
    // The page is the pane, 0.94 of 14 in, with 0.1 in on both sides.
    EXPECT_EQ(image.width, 2004u);
    EXPECT_GT(image.height, 1500u);
    EXPECT_EQ(image.ppm_x, 5906u);
    // Inside the footer's empty task cell, just above the page margin: header grey.
    plot::testing::Rgba footer = image.at(20, image.height - 15 - 25);
    EXPECT_EQ(footer.r, 0xE1);
    EXPECT_EQ(footer.g, 0xE1);
    EXPECT_EQ(footer.b, 0xE1);
}

}  // namespace
}  // namespace quorvane::render
