// The burn table: the grid and its footer rule, CSV files byte for byte and written
// atomically, the path rule, and the drawn table as a scene (size, shares, colours, weights,
// title).
#include "render/burn_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_fixtures.hpp"
#include "plot/figure.hpp"
#include "plot/png_file.hpp"
#include "plot/test_files.hpp"
#include "quorvane/quorvane.hpp"
#include "table_fixtures.hpp"

namespace quorvane::render {
namespace {

using quorvane::plot::testing::read_all;
using quorvane::plot::testing::read_png;
using quorvane::plot::testing::TempDir;
using quorvane::testing::artists_of;
using quorvane::testing::expect_error;
using quorvane::testing::plan;

// One task of cost 3000 from 2024-01-15 to 2024-03-15: 850, 1450 and 700 by month.
const char* const MONTHLY = R"({"tasks": [
    {"name": "Build", "cost": 3000, "start": "2024-01-15", "end": "2024-03-15"}]})";

// Series 2, 2.1 and 2.1.3 when grouped by leaf (task 1 has no cost; its own colour leaves the
// first palette colour to task 2).
const char* const DEEP = R"({"tasks": [
  {"name": "Setup", "color": "#123456"},
  {"name": "Works", "cost": "$1,200.50", "start": "2024-01-01", "end": "2024-01-04", "children": [
    {"name": "Frame", "cost": "$300", "start": "2024-01-02", "children": [
      {"name": "a"}, {"name": "b"},
      {"name": "Roof, east", "cost": "$99.99", "start": "2024-01-03"}]}]}]})";

// Builds the matrix from each task's "cost" field and turns it straight into CSV text, so the
// expected strings below check matrix and writer together; the factor defaults to 1, leaving
// amounts unscaled.
std::string csv_of(const std::string& plan_json, const Json& period, const Json& group,
                   const Json& factor = 1) {
    return burn_table_csv(_build_burn_matrix(plan(plan_json), "cost", period, group, factor));
}

// Every expected line ends in CRLF, and a footer Total row follows the series except when grouping
// by "total", where the single series already is the total. Row sums check out: 850 + 1450 + 700
// and eight weeks of 350 plus 200 both give the task's 3000.
TEST(BurnTableCsv, ExamplesByteForByte) {
    // One example: a trace label, the plan, the three matrix arguments and the exact CSV text
    // expected.
    struct Case {
        std::string what;
        std::string plan_json;
        Json period;
        Json group;
        Json factor;
        std::string csv;
    };
    // In the DEEP case the third day's total 500.16 is Works' 400.17 plus 99.99 for "Roof, east",
    // whose comma forces the quotes; the factor 0.001 keeps the "$" prefix and widens the
    // decimals.
    const std::vector<Case> cases = {
        {"total over three months: no footer", MONTHLY, "month", "total", 1,
         "Task,Name,2024-01,2024-02,2024-03\r\n"
         ",Total,850,1450,700\r\n"},
        {"depth 0 with one top-level task: a footer all the same", MONTHLY, "month", 0, 1,
         "Task,Name,2024-01,2024-02,2024-03\r\n"
         "1.,Build,850,1450,700\r\n"
         ",Total,850,1450,700\r\n"},
        {"numbers, amounts with prefix and thousands, a name that needs quotes", DEEP, "day",
         "leaf", 1,
         "Task,Name,2024-01-01,2024-01-02,2024-01-03\r\n"
         "2.,Works,$400.17,$400.17,$400.17\r\n"
         "2.1,Frame,$0.00,$300.00,$0.00\r\n"
         "2.1.3,\"Roof, east\",$0.00,$0.00,$99.99\r\n"
         ",Total,$400.17,$700.17,$500.16\r\n"},
        {"display factor", DEEP, "day", 0, "0.001",
         "Task,Name,2024-01-01,2024-01-02,2024-01-03\r\n"
         "2.,Works,$0.40017,$0.70017,$0.50016\r\n"
         ",Total,$0.40017,$0.70017,$0.50016\r\n"},
        {"weekly labels", MONTHLY, "week", "total", 1,
         "Task,Name,Week of 2024-01-15,Week of 2024-01-22,Week of 2024-01-29,Week of 2024-02-05,"
         "Week of 2024-02-12,Week of 2024-02-19,Week of 2024-02-26,Week of 2024-03-04,"
         "Week of 2024-03-11\r\n"
         ",Total,350,350,350,350,350,350,350,350,200\r\n"},
    };
    // SCOPED_TRACE tags any failing comparison with the case's label, so one loop can report each
    // example separately.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv_of(c.plan_json, c.period, c.group, c.factor), c.csv);
    }
}

// A top-level number gains a trailing dot ("2" becomes "2."); deeper numbers stay as given.
// Boldness is decided from the cell text, not the number: depths one and two are bold, "2.1.3" and
// the empty cell are not.
TEST(BurnGrid, TaskCellsAndBoldNames) {
    struct Case {
        std::string number;
        std::string cell;
        bool bold;
    };
    const std::vector<Case> cases = {
        {"2", "2.", true}, {"2.1", "2.1", true}, {"2.1.3", "2.1.3", false}, {"", "", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(burn_task_cell(c.number), c.cell);
        EXPECT_EQ(burn_name_bold(c.cell), c.bold) << c.cell;
    }
}

// The output kind follows the last extension, compared without regard to case: "report.CSV" is
// written as CSV, while "report.csv.png" starts with the PNG signature. The final count of three
// shows each render left exactly one file and nothing beside it.
TEST(RenderBurnTable, CsvOrImageByExtension) {
    TempDir dir;
    ChartConfig config = plan(MONTHLY);
    const std::string expected =
        "Task,Name,2024-01,2024-02,2024-03\r\n1.,Build,850,1450,700\r\n,Total,850,1450,700\r\n";
    render_burn_table(config, dir.file("report.CSV"));
    EXPECT_EQ(read_all(dir.file("report.CSV")), expected);
    render_burn_table(config, dir.file("report.csv.png"), {.dpi = 30});
    EXPECT_EQ(read_all(dir.file("report.csv.png")).substr(0, 4), "\x89PNG");
    // A yearly period with the total grouping collapses the plan to one bucket and one row, so the
    // CSV has no footer.
    render_burn_table(config, dir.file("year.csv"), {.period = "year", .group_by = "total"});
    EXPECT_EQ(read_all(dir.file("year.csv")), "Task,Name,2024\r\n,Total,3000\r\n");
    EXPECT_EQ(dir.count(), 3u);
}

// Each failure is tried twice: first with no file at the path, then over an existing one, which
// must keep its old bytes. Directory counts of 0 and 1 show nothing else was left in the folder
// either time.
TEST(RenderBurnTable, FailuresLeaveNoFileAndKeepAnExistingOne) {
    struct Case {
        std::string what;
        std::string plan_json;
        BurnOptions options;
    };
    const std::vector<Case> cases = {
        {"matrix failure", MONTHLY, {.group_by = -1}},
        // Thirty decimals cannot be shown in 28 digits: fails while the cells are written.
        {"cell failure",
         R"({"tasks": [{"name": "a", "cost": "0.000000000000000000000000000001",
                        "start": "2024-01-01"}, {"name": "b", "cost": 1, "start": "2024-01-02"}]})",
         {.period = "year"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("burn.csv");
        ChartConfig config = plan(c.plan_json);
        // The first attempt runs with no file present, so nothing may appear afterwards.
        EXPECT_THROW(render_burn_table(config, path, c.options), Error);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(dir.count(), 0u);
        // Seeds a prior output so the second attempt checks that a failed render keeps it
        // untouched.
        std::ofstream(path, std::ios::binary) << "old\r\n";
        EXPECT_THROW(render_burn_table(config, path, c.options), Error);
        EXPECT_EQ(read_all(path), "old\r\n");
        EXPECT_EQ(dir.count(), 1u);
    }
    // A folder that does not exist: the system's message, nothing written.
    TempDir dir;
    // Writing into a folder that does not exist must raise Error and leave the temp directory
    // empty.
    EXPECT_THROW(render_burn_table(plan(MONTHLY), dir.file("missing/burn.csv")), Error);
    EXPECT_EQ(dir.count(), 0u);
}

// Draws the table figure for a plan, by month and grouped at depth 0 unless told otherwise.
plot::Figure table_figure(const std::string& plan_json, const Json& period = "month",
                          const Json& group = 0) {
    return build_burn_table_figure(_build_burn_matrix(plan(plan_json), "cost", period, group));
}

// Checks that pane 0 holds exactly one Table artist; at(0) throws when there is none, so a missing
// table fails the test instead of reading past the end.
plot::Table only_table(const plot::Figure& f) {
    auto tables = artists_of<plot::Table>(f.panes.at(0));
    EXPECT_EQ(tables.size(), 1u);
    return tables.at(0);
}

TEST(DrawnBurnTable, SizeRules) {
    std::string four_series = R"({"tasks": [
        {"name": "a", "cost": 1, "start": "2024-01-01"}, {"name": "b", "cost": 1, "start": "2024-01-01"},
        {"name": "c", "cost": 1, "start": "2024-01-01"}, {"name": "d", "cost": 1, "start": "2024-01-01"}]})";
    struct Case {
        std::string what;
        std::string plan_json;
        Json group;
        double width;
        double height;
        std::size_t rows;  // header included
    };
    const std::vector<Case> cases = {
        {"four series and a footer", four_series, 0, 14, 1.0 + 0.45 * 6, 6},
        {"one total series without footer", four_series, "total", 14, 2.4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure f = table_figure(c.plan_json, "month", c.group);
        EXPECT_DOUBLE_EQ(f.width, c.width);
        EXPECT_DOUBLE_EQ(f.height, c.height);
        EXPECT_EQ(only_table(f).rows.size(), c.rows);
    }
    // Grouping at depth 0 is table_figure's default, so this must match the four-series case's 3.7
    // in.
    EXPECT_DOUBLE_EQ(table_figure(four_series).height, 3.7);

    // Task and Name columns keep 0.08 and 0.24 of the width, and the remaining 0.68 is split
    // evenly among the periods: one period takes all of it, twelve take 0.68 / 12 each, fourteen
    // shares in all.
    EXPECT_EQ(burn_column_shares(1), (std::vector<double>{0.08, 0.24, 0.68}));
    std::vector<double> twelve = burn_column_shares(12);
    ASSERT_EQ(twelve.size(), 14u);
    for (std::size_t i = 2; i < twelve.size(); ++i)
        EXPECT_DOUBLE_EQ(twelve[i], 0.68 / 12);
}

// With the DEEP plan by day and by leaf, the table has three series and a footer. The pane spans
// 0.125 to 0.9 across and 0.11 to 0.88 up with its axes hidden, and the table fills the pane's
// width but only 0.92 of its height.
TEST(DrawnBurnTable, GridColoursWeightsAndPlace) {
    plot::Figure f = table_figure(DEEP, "day", "leaf");
    ASSERT_EQ(f.panes.size(), 1u);
    const plot::Pane& pane = f.panes[0];
    EXPECT_FALSE(pane.axis_on);
    EXPECT_DOUBLE_EQ(pane.left, 0.125);
    EXPECT_DOUBLE_EQ(pane.left + pane.width, 0.9);
    EXPECT_DOUBLE_EQ(pane.bottom, 0.11);
    EXPECT_DOUBLE_EQ(pane.bottom + pane.height, 0.88);
    EXPECT_TRUE(f.texts.empty());  // no title without a description title

    const plot::Table table = only_table(f);
    EXPECT_DOUBLE_EQ(table.x0, 0);
    EXPECT_DOUBLE_EQ(table.x1, 1);
    EXPECT_DOUBLE_EQ(table.y0, 0);
    EXPECT_DOUBLE_EQ(table.y1, 0.92);
    EXPECT_EQ(table.column_shares, burn_column_shares(3));
    EXPECT_DOUBLE_EQ(table.font_size, 12);
    EXPECT_EQ(table.edge, "#E0E0E0");
    EXPECT_DOUBLE_EQ(table.edge_width, 0.8);
    ASSERT_EQ(table.rows.size(), 5u);  // header, three series, footer

    // Header and footer rows (rows 0 and 4) share one style on every cell: grey fill, bold, dark
    // text, aligned left.
    for (std::size_t r : {std::size_t{0}, std::size_t{4}}) {
        for (const plot::TableCell& cell : table.rows[r]) {
            EXPECT_EQ(cell.fill, "#E1E1E1");
            EXPECT_TRUE(cell.bold);
            EXPECT_EQ(cell.color, "#111111");
            EXPECT_EQ(cell.align, plot::HAlign::left);
        }
    }
    EXPECT_EQ(table.rows[0][2].text, "2024-01-01");
    EXPECT_EQ(table.rows[4][1].text, "Total");
    EXPECT_EQ(table.rows[4][4].text, "$500.16");

    // Body rows: bands by position, tinted task cells, bold names down to depth 1.
    const std::string bands[] = {"#FFFFFF", "#F5F5F5", "#FFFFFF"};
    // All three body rows get the same task-cell tint.
    const std::string tints[] = {"#D6E0F2", "#D6E0F2", "#D6E0F2"};
    const bool bold_names[] = {true, true, false};
    const std::string tasks[] = {"2.", "2.1", "2.1.3"};
    // Row i + 1 skips the header. The task cell takes the tint while the other four cells take the
    // band, bands alternating white and light grey from the first body row; only the name cell may
    // be bold, and name text is "black" rather than the header's "#111111".
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = table.rows[i + 1];
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[0].text, tasks[i]);
        EXPECT_EQ(row[0].fill, tints[i]);
        EXPECT_FALSE(row[0].bold);
        EXPECT_EQ(row[1].bold, bold_names[i]);
        for (std::size_t c = 1; c < row.size(); ++c)
            EXPECT_EQ(row[c].fill, bands[i]);
        for (std::size_t c = 2; c < row.size(); ++c)
            EXPECT_FALSE(row[c].bold);
        EXPECT_EQ(row[1].color, "black");
    }
}

// Style settings reach the drawn table: the row band colour darkens into the header fill, the
// background fills the first body band and the figure, and the grid colour becomes the table edge.
TEST(DrawnBurnTable, StyleColoursAndTotalRow) {
    plot::Figure f = table_figure(
        R"({"style": {"row_band_color": "#C8C8C8", "background": "#FFFFF0", "grid_color": "red"},
            "tasks": [{"name": "a", "color": "#000000", "cost": 1, "start": "2024-01-01"}]})",
        "month", "total");
    const plot::Table table = only_table(f);
    ASSERT_EQ(table.rows.size(), 2u);             // no footer for the total series
    // "#C8C8C8" darkened by 8 % gives "#B8B8B8".
    EXPECT_EQ(table.rows[0][0].fill, "#B8B8B8");  // the band darkened by 8 %
    // The total series has no task number, so its task cell is empty but still tinted from the
    // task's own colour.
    EXPECT_EQ(table.rows[1][0].text, "");
    EXPECT_EQ(table.rows[1][0].fill, "#C7C7C7");  // black lightened by 78 %
    EXPECT_EQ(table.rows[1][1].text, "Total");
    EXPECT_FALSE(table.rows[1][1].bold);
    EXPECT_EQ(table.rows[1][1].fill, "#FFFFF0");
    EXPECT_EQ(table.edge, "red");
    EXPECT_EQ(f.background, "#FFFFF0");
}

// The header cells of a drawn sheet, left to right: each column's x, width and title.
std::vector<std::pair<const plot::Rect*, const plot::Text*>> sheet_header(const plot::Pane& pane) {
    // Collects header cells from the front of the artist list.
    std::vector<std::pair<const plot::Rect*, const plot::Text*>> header;
    // Reads the artists two at a time as a Rect followed by its Text, and stops at the first pair
    // that breaks that pattern or whose rectangle is not at y 0. This assumes the header cells
    // come first.
    for (std::size_t i = 0; i + 1 < pane.artists.size(); i += 2) {
        const auto* rect = std::get_if<plot::Rect>(&pane.artists[i]);
        const auto* text = std::get_if<plot::Text>(&pane.artists[i + 1]);
        if (rect == nullptr || text == nullptr || rect->y != 0)
            break;
        header.emplace_back(rect, text);
    }
    return header;
}

// Nine weekly columns, or a column for each day, cannot fit a 14 in page at 12 points. The figure
// instead drops the Table artist, draws the cells as rectangles and texts, keeps every text at 12
// points and widens the page.
TEST(DrawnBurnTable, ManyPeriodsKeepTheFontAndWidenThePage) {
    // Nine weekly columns: "Week of 2025-01-06" in bold cannot fit 0.68 / 9 of a 14 in page at
    // 12 points, nor can 60 of them in any share of it.
    std::string weekly = R"({"title": "Renovation", "tasks": [
        {"name": "Alpha", "cost": "$12,000", "start": "2025-01-06", "end": "2025-03-03"},
        {"name": "Beta", "children": [
          {"name": "Beta one", "cost": "$1,000", "start": "2025-01-06", "end": "2025-01-20"}]}]})";
    // Default style, used for the font, padding and line height in the fit checks.
    const ResolvedStyle style{Style{}};
    TableMetrics m = table_metrics(style);
    for (const char* period : {"week", "day"}) {
        SCOPED_TRACE(period);
        // Both periods share one plan, grouped by leaf, so the body rows match the grid that
        // burn_grid reports.
        BurnMatrix matrix = _build_burn_matrix(plan(weekly), "cost", period, "leaf");
        BurnGrid grid = burn_grid(matrix);
        plot::Figure f = build_burn_table_figure(matrix);
        ASSERT_EQ(f.panes.size(), 1u);
        const plot::Pane& pane = f.panes[0];
        EXPECT_TRUE(artists_of<plot::Table>(pane).empty());
        for (const plot::Text& text : artists_of<plot::Text>(pane))
            EXPECT_DOUBLE_EQ(text.size, 12);

        auto header = sheet_header(pane);
        ASSERT_EQ(header.size(), grid.header.size());
        // The table's width in inches; it must take 0.94 of the widened page.
        double table_in = pane.width * f.width;
        EXPECT_GT(f.width, 14);
        EXPECT_NEAR(table_in, f.width * 0.94, 1e-9);
        // Every text of a column fits it with the cell padding on both sides.
        for (std::size_t c = 0; c < header.size(); ++c) {
            // A column's rectangle width is a share of the table, so multiplying by table_in gives
            // inches to compare with measured text.
            double width_in = header[c].first->w * table_in;
            auto fits = [&](const std::string& text, bool bold) {
                // Text width plus the padding on both sides must not exceed the column, with 1e-9
                // allowed for rounding. Body names (column 1) and every footer cell are measured
                // bold.
                return _measure_text_width_in(text, {12, bold}) + m.column_padding <=
                       width_in + 1e-9;
            };
            for (std::size_t r = 0; r < grid.body.size(); ++r)
                EXPECT_TRUE(fits(grid.body[r][c], c == 1)) << grid.body[r][c];
            EXPECT_TRUE(fits(grid.footer[c], true)) << grid.footer[c];
        }
        // Titles: weeks on two lines, the date under "Week of"; days on one.
        std::string first_bucket = header[2].second->text;
        if (std::string(period) == "week") {
            EXPECT_EQ(first_bucket, "Week of\n2025-01-06");
            // A two-line weekly title makes the header one unit taller than HEADER_UNITS.
            EXPECT_DOUBLE_EQ(header[2].first->h, HEADER_UNITS + 1);
        } else {
            EXPECT_EQ(first_bucket, "2025-01-06");
            EXPECT_DOUBLE_EQ(header[2].first->h, HEADER_UNITS);
        }
        // The title keeps the task table's gap above the table, however wide the page.
        ASSERT_EQ(f.texts.size(), 1u);
        EXPECT_EQ(f.texts[0].text, "Renovation Burn Matrix");
        // The gap is measured in inches from the table's top to the title's y, so widening the
        // page must not move the title.
        double table_top_in = (pane.bottom + pane.height) * f.height;
        EXPECT_NEAR(f.texts[0].y * f.height - table_top_in, table_title_gap_in(m.line_height),
                    1e-9);
    }
}

// The wide sheet keeps per-cell styling: a body row carries one task-cell fill, here black
// lightened to "#C7C7C7", bands alternate by row, and only the top-level name is bold. The total
// row is marked as a footer, bold across every column, with no per-cell fills.
TEST(DrawnBurnTable, WideTableCellsKeepTheirTintsAndWeights) {
    std::string weekly = R"({"tasks": [
        {"name": "Alpha", "color": "#000000", "cost": 7, "start": "2025-01-06", "end": "2025-04-03"},
        {"name": "Beta", "children": [
          {"name": "Beta one", "cost": 1, "start": "2025-01-06", "end": "2025-01-20"}]}]})";
    // Grouping at depth 0 yields Alpha and Beta as series, with Beta one folded into Beta.
    BurnMatrix matrix = _build_burn_matrix(plan(weekly), "cost", "week", 0);
    TableSheet sheet = wide_burn_table_sheet(matrix, burn_grid(matrix), ResolvedStyle{Style{}});
    ASSERT_EQ(sheet.rows.size(), 3u);  // two series and the total
    EXPECT_EQ(sheet.rows[0].cell_fills, std::vector<std::string>{"#C7C7C7"});
    EXPECT_EQ(sheet.rows[0].fill, "#FFFFFF");
    EXPECT_EQ(sheet.rows[1].fill, "#F5F5F5");
    // One flag per column, set only for the Name column.
    std::vector<bool> name_bold(sheet.widths.size(), false);
    name_bold[1] = true;
    EXPECT_EQ(sheet.rows[0].bold, name_bold);
    const SheetRow& total = sheet.rows[2];
    EXPECT_TRUE(total.footer);
    EXPECT_EQ(total.fill, "#E1E1E1");
    EXPECT_EQ(total.cells[1], std::vector<std::string>{"Total"});
    EXPECT_EQ(total.bold, std::vector<bool>(sheet.widths.size(), true));
    EXPECT_TRUE(total.cell_fills.empty());
}

// The title text is joined as given: "  Apollo " plus " Burn Matrix" keeps its leading spaces and
// the doubled space. It stays 12 points and bold while the table alone uses font size 9.
TEST(DrawnBurnTable, TitleUntrimmed) {
    plot::Figure f = table_figure(
        R"({"title": "  Apollo ", "style": {"font_size": 9}, "tasks": [
            {"name": "a", "cost": 1, "start": "2024-01-01"}]})");
    ASSERT_EQ(f.texts.size(), 1u);
    const plot::Text& title = f.texts[0];
    EXPECT_EQ(title.text, "  Apollo  Burn Matrix");
    EXPECT_EQ(title.coords, plot::Coords::figure);
    EXPECT_DOUBLE_EQ(title.x, 0.5);
    // The title's top stands as far above the table's top as over ten body rows (a figure of
    // 5.95 in, with the title 0.98 of its height up).
    double table_top = 0.11 + 0.77 * 0.92;
    EXPECT_NEAR((title.y - table_top) * f.height, (0.98 - table_top) * 5.95, 1e-12);
    EXPECT_EQ(title.ha, plot::HAlign::center);
    EXPECT_EQ(title.va, plot::VAlign::top);
    EXPECT_DOUBLE_EQ(title.size, 12);
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(only_table(f).font_size, 9);
}

// Renders the repository's example plan by quarter at 30 dpi and checks only lower bounds on the
// PNG size, and that exactly one file was written.
TEST(DrawnBurnTable, ExamplePlanSavesAsPng) {
    TempDir dir;
    std::string path = dir.file("burn.png");
    ChartConfig config = load_chart(std::string(QUORVANE_TEST_DATA) + "/../../examples/plan.json");
    render_burn_table(config, path, {.dpi = 30, .period = "quarter"});
    auto png = read_png(path);
    EXPECT_GT(png.width, 300u);
    EXPECT_GT(png.height, 60u);
    EXPECT_EQ(dir.count(), 1u);
}

}  // namespace
}  // namespace quorvane::render
