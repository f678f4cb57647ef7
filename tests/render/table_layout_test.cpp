// Table layout: the inch sizes from the style, minimum widths, fitting, measuring, and
// wrapping into line units.
#include "render/table_layout.hpp"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart_fixtures.hpp"
#include "plan_helpers.hpp"
#include "render/rows.hpp"
#include "render/text.hpp"

namespace quorvane::render {
namespace {

using quorvane::testing::plan;
using Lines = std::vector<std::string>;

// Seeding with 0.0 makes std::accumulate add in double; an integer seed would truncate each
// partial sum.
double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

TEST(TableMetrics, FromTheStyle) {
    Style style;
    TableMetrics m = table_metrics(render::ResolvedStyle(style));
    // The default style is a 14 in figure, and the table takes 0.94 of it, 13.16. text_pad is
    // 0.014 of the table width, 0.18424; column_padding is two pads plus 0.05, 0.41848; the gutter
    // equals 0.018 of the table width, 0.23688, and gutter_extra adds 0.05 to it.
    EXPECT_NEAR(m.table_width, 13.16, 1e-12);
    EXPECT_NEAR(m.line_height, 0.25, 1e-12);
    EXPECT_NEAR(m.text_pad, 0.18424, 1e-12);
    EXPECT_NEAR(m.column_padding, 0.41848, 1e-12);
    EXPECT_NEAR(m.gutter, 0.23688, 1e-12);
    EXPECT_NEAR(m.gutter_extra, 0.28688, 1e-12);

    // A 10 in figure gives a 9.4 in table and padding computed from that width, line_height grows
    // to 1/3 in at 16 pt, and with table_colorize off both gutter values are zero.
    style.width = 10;
    style.font_size = 16;
    style.table_colorize = false;
    m = table_metrics(render::ResolvedStyle(style));
    EXPECT_NEAR(m.table_width, 9.4, 1e-12);
    EXPECT_NEAR(m.line_height, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(m.column_padding, 2 * 9.4 * 0.014 + 0.05, 1e-12);
    EXPECT_EQ(m.gutter, 0.0);
    EXPECT_EQ(m.gutter_extra, 0.0);
}

TEST(TableColumnMinWidth, ByFieldAndExpandColumn) {
    // Minimums depend on the column kind: task 0.55, name 1.6, description 2.6, offset 1.2 and any
    // other field 1.4; Description with a capital is an ordinary field and gets 1.4.
    const std::vector<std::pair<std::string, double>> minimums = {
        {"task", 0.55},  {"name", 1.6}, {"description", 2.6},
        {"offset", 1.2}, {"cost", 1.4}, {"Description", 1.4},
    };
    for (const auto& [field, width] : minimums)
        EXPECT_EQ(_table_column_min_width(make_column(field).kind()), width) << field;

    auto columns = [](std::vector<std::string> fields) {
        std::vector<ColumnRecord> out;
        for (std::string& f : fields)
            out.push_back(make_column(f));
        return out;
    };
    // The expand column is the first description, even when another follows; without one, it is
    // the last column, so a single column is its own expand column.
    EXPECT_EQ(_table_expand_index(columns({"task", "description", "cost", "description"})), 1u);
    EXPECT_EQ(_table_expand_index(columns({"task", "name", "cost"})), 2u);
    EXPECT_EQ(_table_expand_index(columns({"cost"})), 0u);
}

// Natural and minimum widths of columns from their measured widths, on a 14 in figure with
// table_colorize (gutter extra on the first column).
struct Measured {
    std::vector<double> natural;
    std::vector<double> minimum;
};

// For example, task measured at 0.3 gets 0.3 + 0.41848 padding + 0.28688 gutter extra = 1.00536,
// and its minimum is 0.55 + 0.28688 = 0.83688; a natural width never drops below the minimum.
Measured from_measured(const std::vector<std::pair<std::string, double>>& columns) {
    TableMetrics m = table_metrics(render::ResolvedStyle(Style{}));
    Measured out;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double extra = c == 0 ? m.gutter_extra : 0.0;
        double least = _table_column_min_width(make_column(columns[c].first).kind()) + extra;
        out.natural.push_back(std::max(columns[c].second + m.column_padding + extra, least));
        out.minimum.push_back(least);
    }
    return out;
}

TEST(FitTableWidths, WorkedExamples) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, double>> measured;
        std::vector<double> fitted;
        double tolerance;
    };
    std::vector<std::pair<std::string, double>> ten = {
        {"task", 0}, {"name", 0}, {"description", 0}};
    for (int i = 0; i < 7; ++i)
        ten.emplace_back("field" + std::to_string(i), 0);
    // Case one overflows by 15.84232 - 13.16 = 2.68232, and each column gives up a share in
    // proportion to its room above the minimum: task's room of 0.16848 out of 10.80544 costs it
    // 0.04182, leaving 0.96354. Case two leaves 7.95464 spare, all added to description's 2.6
    // minimum. Case three overflows by more than all the room, so the minimums are scaled by 13.16
    // / 14.83688.
    const std::vector<Case> cases = {
        {"shrunk in proportion to the room",
         {{"task", 0.3}, {"name", 2.0}, {"description", 12.0}},
         {0.96354, 2.21530, 9.98116},
         5e-6},
        {"spare width to the description",
         {{"task", 0.3}, {"name", 1.0}, {"description", 1.5}},
         {1.00536, 1.6, 10.55464},
         5e-6},
        {"too little room: minimums scaled alike",
         ten,
         {0.7423, 1.4192, 2.3061, 1.2418, 1.2418, 1.2418, 1.2418, 1.2418, 1.2418, 1.2418},
         5e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Measured m = from_measured(c.measured);
        if (c.measured.size() == 10) {
            // Each column 0.1 in above its minimum: room 1.0 in against an overflow of 2.67688.
            for (std::size_t i = 0; i < m.natural.size(); ++i)
                m.natural[i] = m.minimum[i] + 0.1;
            EXPECT_NEAR(sum(m.minimum), 14.83688, 1e-9);
        }
        // Index 2 is the description column in all three cases, so it receives any spare width.
        std::vector<double> fitted = _fit_table_widths(m.natural, m.minimum, 13.16, 2);
        ASSERT_EQ(fitted.size(), c.fitted.size());
        for (std::size_t i = 0; i < fitted.size(); ++i)
            EXPECT_NEAR(fitted[i], c.fitted[i], c.tolerance) << "column " << i;
        // Whatever the case, the fitted widths fill the table width exactly.
        EXPECT_NEAR(sum(fitted), 13.16, 1e-9);
    }
    Measured first = from_measured({{"task", 0.3}, {"name", 2.0}, {"description", 12.0}});
    EXPECT_NEAR(first.natural[0], 1.00536, 1e-12);
    EXPECT_NEAR(first.minimum[0], 0.83688, 1e-12);
    EXPECT_NEAR(sum(first.natural), 15.84232, 1e-12);
}

TEST(FitTableWidths, Rules) {
    struct Case {
        std::string what;
        std::vector<double> natural;
        std::vector<double> minimum;
        double table_width;
        std::size_t expand;
        std::vector<double> fitted;
    };
    // Room is natural minus minimum. In the shares case, an overflow of 2 against rooms of 2 and 4
    // costs 2/3 and 4/3. The no-room case keeps column 1 at 2 while the others split an overflow
    // of 1 as 2/3 and 1/3. When the overflow exceeds all room, the minimums are scaled to the
    // width, so 1.5 times 2/3 gives 1.
    const std::vector<Case> cases = {
        {"an equal sum stays", {1.0, 2.0, 3.0}, {0.5, 0.5, 0.5}, 6.0, 2, {1.0, 2.0, 3.0}},
        {"spare to the expand column", {1.0, 2.0, 3.0}, {0.5, 0.5, 0.5}, 7.5, 1, {1.0, 3.5, 3.0}},
        {"shares of the overflow follow the rooms",
         {3.0, 5.0},
         {1.0, 1.0},
         6.0,
         0,
         {3.0 - 2.0 / 3.0, 5.0 - 4.0 / 3.0}},
        {"a column without room keeps its width",
         {3.0, 2.0, 4.0},
         {1.0, 2.0, 3.0},
         8.0,
         0,
         {3.0 - 2.0 / 3.0, 2.0, 4.0 - 1.0 / 3.0}},
        {"room short of the overflow", {2.0, 2.0}, {1.5, 1.5}, 2.0, 0, {1.0, 1.0}},
        {"no room at all", {1.0, 3.0}, {1.0, 3.0}, 2.0, 1, {0.5, 1.5}},
        // An overflow below the rounds' threshold is still given up in the first round.
        {"a tiny overflow",
         {1.0, 2.0000005},
         {0.5, 0.5},
         3.0,
         1,
         {1.0 - (2.0000005 + 1.0 - 3.0) * 0.5 / 2.0000005,
          2.0000005 - (2.0000005 + 1.0 - 3.0) * 1.5000005 / 2.0000005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> fitted =
            _fit_table_widths(c.natural, c.minimum, c.table_width, c.expand);
        ASSERT_EQ(fitted.size(), c.fitted.size());
        for (std::size_t i = 0; i < fitted.size(); ++i)
            EXPECT_NEAR(fitted[i], c.fitted[i], 1e-12) << "column " << i;
        EXPECT_NEAR(sum(fitted), c.table_width, 1e-12);
    }
}

TEST(MeasureTableColumnWidths, WidestTextPlusPadding) {
    ChartConfig config = plan(R"({"tasks": [
        {"name": "A fairly long top-level task name", "cost": 1,
         "children": [{"name": "A fairly long top-level task name", "cost": 2}]}]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    Style style;
    style.table_columns = Json::parse(R"(["name",
        {"field": "cost", "title": "A rather wide title for costs", "total": true},
        "description"])");
    std::vector<ColumnRecord> columns = _resolve_table_columns(render::ResolvedStyle(style));
    const FontSetting normal{12, false};
    const FontSetting bold{12, true};
    const std::string name = "A fairly long top-level task name";
    // Bold must measure wider, or the test could not tell which font was used.
    ASSERT_GT(_measure_text_width_in(name, bold), _measure_text_width_in(name, normal));

    for (bool colorize : {true, false}) {
        SCOPED_TRACE(colorize ? "with gutter" : "without gutter");
        style.table_colorize = colorize;
        TableMetrics m = table_metrics(render::ResolvedStyle(style));
        // The cell function turns each row and column into its text; nullopt means no footer row.
        std::vector<double> widths = _measure_table_column_widths(
            rows, columns, render::ResolvedStyle(style), m.table_width, m.column_padding,
            m.gutter_extra, _row_table_cell, std::nullopt);
        ASSERT_EQ(widths.size(), 3u);
        // The top-level row's name is bold; the gutter extra goes to the first column.
        EXPECT_NEAR(widths[0],
                    _measure_text_width_in(name, bold) + m.column_padding + m.gutter_extra, 1e-12);
        // A title wider than every cell sets the width.
        EXPECT_NEAR(widths[1], _measure_text_width_in(columns[1].title, bold) + m.column_padding,
                    1e-12);
        // The spare width goes to description, the expand column, so the widths fill the table.
        EXPECT_NEAR(sum(widths), m.table_width, 1e-9);

        // Footer texts are measured in bold.
        const std::string total = "A footer total wider than that title";
        // Footer texts come one per column, in column order.
        std::vector<double> with_footer = _measure_table_column_widths(
            rows, columns, render::ResolvedStyle(style), m.table_width, m.column_padding,
            m.gutter_extra, _row_table_cell, std::vector<std::string>{"Total", total, ""});
        EXPECT_NEAR(with_footer[1], _measure_text_width_in(total, bold) + m.column_padding, 1e-12);
    }

    // Short texts: held at the minimum width; without a description the last column takes
    // the rest.
    style.table_columns = Json::parse(R"([{"field": "cost", "title": "C"}, "id"])");
    style.table_colorize = true;
    TableMetrics m = table_metrics(render::ResolvedStyle(style));
    std::vector<double> widths = _measure_table_column_widths(
        rows, _resolve_table_columns(render::ResolvedStyle(style)), render::ResolvedStyle(style),
        m.table_width, m.column_padding, m.gutter_extra, _row_table_cell, std::nullopt);
    // The one-letter title and short costs leave cost at its 1.4 minimum, plus the gutter extra it
    // gets as the first column.
    EXPECT_NEAR(widths[0], 1.4 + m.gutter_extra, 1e-12);
    // With no description, the last column, id, is the expand column and takes the rest.
    EXPECT_NEAR(widths[1], m.table_width - widths[0], 1e-12);
}

// Texts that fit keep the style's layout; where a word or a title would be cut, every column
// holds its longest word and its title, and the table widens unless the style gives a width.
TEST(FitTableColumns, NoTextIsCut) {
    ChartConfig config = plan(R"({"tasks": [{"name": "Pour the slab on the ground floor",
        "start": "2026-03-02", "end": "2026-03-05"}]})");
    Schedule schedule = schedule_plan(config);
    std::vector<Row> rows = _prepare_rows(config, schedule, render::ResolvedStyle(config.style), 0);
    const FontSetting normal{12, false};
    const FontSetting bold{12, true};
    auto fit_for = [&](const Style& style) {
        render::ResolvedStyle resolved(style);
        return fit_table_columns(rows, _resolve_table_columns(resolved), resolved,
                                 table_metrics(resolved), _row_table_cell, std::nullopt);
    };

    Style roomy;
    roomy.table_columns = Json::parse(R"(["task", "name", "start", "effective_end"])");
    // Nothing would be cut here, so the fit keeps the measured widths and reports no repair.
    TableFit same = fit_for(roomy);
    EXPECT_FALSE(same.repaired);
    render::ResolvedStyle resolved(roomy);
    TableMetrics m = table_metrics(resolved);
    EXPECT_EQ(same.widths, _measure_table_column_widths(
                               rows, _resolve_table_columns(resolved), resolved, m.table_width,
                               m.column_padding, m.gutter_extra, _row_table_cell, std::nullopt));

    // Fifteen date columns cannot keep their 1.4 in on a 4 in page.
    Style crowded;
    crowded.width = 4;
    Json columns = Json::array({"name"});
    // Even i gives effective_start, so odd column positions hold Effective Start and even ones
    // Effective End, matching the title check below.
    for (int i = 0; i < 14; ++i)
        columns.push_back(i % 2 == 0 ? "effective_start" : "effective_end");
    crowded.table_columns = columns;
    // Date cells are measured in the normal font; only the title words are measured in bold.
    double date = _measure_text_width_in("2026-03-02", normal);
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "width given" : "width not given");
        crowded.width_given = given;
        TableFit fit = fit_for(crowded);
        TableMetrics cm = table_metrics(render::ResolvedStyle(crowded));
        EXPECT_TRUE(fit.repaired);
        EXPECT_TRUE(fit.widened);  // even the longest words need more than 4 in
        // A widened fit reports its new width in table_width, and the columns fill it.
        EXPECT_NEAR(sum(fit.widths), fit.table_width, 1e-9);
        // Column 0 is the name; each date column must hold its date and the widest word of its
        // title, each with padding.
        for (std::size_t c = 1; c < fit.widths.size(); ++c) {
            EXPECT_GE(fit.widths[c] + 1e-9, date + cm.column_padding) << c;
            EXPECT_GE(fit.widths[c] + 1e-9,
                      widest_word_in(c % 2 == 1 ? "Effective Start" : "Effective End", bold) +
                          cm.column_padding)
                << c;
        }
        double name = _measure_text_width_in("Pour the slab on the ground floor", bold) +
                      cm.column_padding + cm.gutter_extra;
        // Names wrap where the style gives the width, and stay on one line where it widens.
        if (given)
            EXPECT_LT(fit.widths[0], name);
        else
            EXPECT_NEAR(fit.widths[0], name, 1e-9);
    }
}

// A cell function over fixed texts: texts[row_index][column position by field].
struct FixedCells {
    std::vector<std::vector<std::string>> texts;
    std::vector<ColumnRecord> columns;
    // Looks the column up by field, then reads the text at the row's row_index; an unmatched field
    // gives ?, and at() throws for a row past the fixture.
    std::string operator()(const Row& row, const ColumnRecord& column) const {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].field == column.field)
                return texts.at(static_cast<std::size_t>(row.row_index)).at(c);
        }
        return "?";
    }
};

std::vector<ColumnRecord> two_columns() {
    // Generic fields that FixedCells can key on.
    return {make_column("a"), make_column("b")};
}

TEST(WrapTableRows, RowUnitsAndTotal) {
    ChartConfig config = plan(R"({"tasks": ["r1", "r2", "r3"]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    Style style;
    std::vector<ColumnRecord> columns = two_columns();
    std::vector<double> widths = {5.0, 5.0};
    double padding = table_metrics(render::ResolvedStyle(style)).column_padding;

    // Three one-line rows and a one-line footer: 1.3 + 4 x 1.6.
    FixedCells plain{{{"a", "b"}, {"c", "d"}, {"e", "f"}}, columns};
    auto table = _wrap_table_rows(rows, columns, widths, render::ResolvedStyle(style), padding,
                                  plain, std::vector<std::string>{"Total", "9"});
    // Each one-line row counts 1.6 and the table adds 1.3 once: 1.3 + 4 × 1.6 = 7.7.
    EXPECT_NEAR(table.total_units, 7.7, 1e-12);
    ASSERT_EQ(table.rows.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Body rows point at the caller's Row objects, so rows must outlive the wrapped table; the
        // footer has no row.
        EXPECT_EQ(table.rows[i].row, &rows[i]);
        EXPECT_FALSE(table.rows[i].footer);
    }
    EXPECT_EQ(table.rows[3].row, nullptr);
    EXPECT_TRUE(table.rows[3].footer);
    // Footer texts become one-line cells, one per column.
    EXPECT_EQ(table.rows[3].cells, (std::vector<Lines>{{"Total"}, {"9"}}));

    // Three lines beside one: 3.6; nothing at all: 1.6 with one empty line per cell.
    FixedCells mixed{{{"one\ntwo\nthree", "x"}, {"", ""}, {"y", "z"}}, columns};
    table = _wrap_table_rows(rows, columns, widths, render::ResolvedStyle(style), padding, mixed,
                             std::nullopt);
    ASSERT_EQ(table.rows.size(), 3u);
    // Each further line adds 1.0, so three lines give 3.6.
    EXPECT_NEAR(table.rows[0].row_units, 3.6, 1e-12);
    EXPECT_EQ(table.rows[0].cells, (std::vector<Lines>{{"one", "two", "three"}, {"x"}}));
    EXPECT_NEAR(table.rows[1].row_units, 1.6, 1e-12);
    // An empty text still yields one empty line, so the row keeps the one-line height.
    EXPECT_EQ(table.rows[1].cells, (std::vector<Lines>{{""}, {""}}));
    EXPECT_NEAR(table.total_units, 1.3 + 3.6 + 1.6 + 1.6, 1e-12);
}

TEST(WrapTableRows, WrapsToTheColumnInTheCellsFont) {
    ChartConfig config = plan(R"({"tasks": [{"name": "Total amount", "children": [
        {"name": "Total amount"}]}]})");
    std::vector<Row> rows = testing::rows_for(config, 0);
    Style style;
    double padding = table_metrics(render::ResolvedStyle(style)).column_padding;
    std::vector<ColumnRecord> columns = {make_column("name"), make_column("x")};
    const std::string text = "Total amount";
    double normal = _measure_text_width_in(text, {12, false});
    double bold = _measure_text_width_in(text, {12, true});
    ASSERT_LT(normal, bold);
    // Room for the text in the normal font but not in bold.
    std::vector<double> widths = {(normal + bold) / 2 + padding, 0.01 + padding};
    FixedCells cells{{{text, "Supercalifragilistic word"}, {text, "a b c"}}, columns};
    // The first column's text room lies between the normal and bold widths, so only bold
    // renderings wrap; the second leaves 0.01 in, so every word gets its own line.
    auto table = _wrap_table_rows(rows, columns, widths, render::ResolvedStyle(style), padding,
                                  cells, std::vector<std::string>{text, ""});
    ASSERT_EQ(table.rows.size(), 3u);
    // The top-level row's name is bold; its child's is not; the footer is bold.
    EXPECT_EQ(table.rows[0].cells[0], (Lines{"Total", "amount"}));
    EXPECT_EQ(table.rows[1].cells[0], (Lines{text}));
    EXPECT_EQ(table.rows[2].cells[0], (Lines{"Total", "amount"}));
    // Words wider than the column stand alone, unbroken.
    EXPECT_EQ(table.rows[0].cells[1], (Lines{"Supercalifragilistic", "word"}));
    EXPECT_EQ(table.rows[1].cells[1], (Lines{"a", "b", "c"}));
    // Three single-word lines give 1.6 + 2 × 1.0 = 3.6.
    EXPECT_NEAR(table.rows[1].row_units, 3.6, 1e-12);

    // A column no wider than its padding leaves its texts whole.
    widths[1] = padding;
    table = _wrap_table_rows(rows, columns, widths, render::ResolvedStyle(style), padding, cells,
                             std::nullopt);
    // With no text room at all, the cell stays one line, with a b c whole.
    EXPECT_EQ(table.rows[1].cells[1], (Lines{"a b c"}));
}

}  // namespace
}  // namespace quorvane::render
