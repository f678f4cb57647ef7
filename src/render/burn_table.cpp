#include "render/burn_table.hpp"

#include <algorithm>

#include "quorvane/quorvane.hpp"
#include "render/csv_cells.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/table.hpp"
#include "render/table_figure.hpp"
#include "render/table_layout.hpp"
#include "render/title.hpp"
#include "support/file_output.hpp"

namespace quorvane::render {
namespace {

constexpr double TASK_SHARE = 0.08;
constexpr double NAME_SHARE = 0.24;
constexpr double BUCKETS_SHARE = 0.68;
constexpr double TASK_TINT = 0.78;
constexpr double TABLE_TOP = 0.92;  // of the pane's height; the strip above stays empty
constexpr double TITLE_Y = 0.98;    // the title's top edge, of the figure's height
// The figure height of a table of ten body rows. Placed by fractions alone, the empty strip
// above the table and the gap below the title would grow with the table: both are held at
// what this table has.
constexpr double TEN_ROWS_HEIGHT = 1.0 + 0.45 * 11;
// A cell's text needs its own width plus a tenth of the cell's width on either side.
constexpr double TEXT_ROOM = 1.2;

// True when a cell's text needs more than its room; measuring stops at the first such cell,
// as the wide table measures every cell again.
bool text_overflows(const plot::Table& table, double table_width, double size) {
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            double room = table.column_shares[c] * table_width;
            double needed = TEXT_ROOM * plot::measure_text_width_in(row[c].text, size, row[c].bold);
            if (needed / room > 1)
                return true;
        }
    }
    return false;
}

// The narrowest a title can be set on at most two lines, split at one of its blanks.
double two_line_title_width(const std::string& title, const FontSetting& font) {
    double best = _measure_text_width_in(title, font);
    for (std::size_t at = title.find(' '); at != std::string::npos; at = title.find(' ', at + 1)) {
        double first = _measure_text_width_in(title.substr(0, at), font);
        double second = _measure_text_width_in(title.substr(at + 1), font);
        best = std::min(best, std::max(first, second));
    }
    return best;
}

}  // namespace

std::string burn_task_cell(const std::string& number) {
    return number.empty() ? number : outline_label(number);
}

bool burn_name_bold(const std::string& task_cell) {
    return !task_cell.empty() && std::count(task_cell.begin(), task_cell.end(), '.') <= 1;
}

namespace {

// The texts of one row: task cell, name, then one amount per bucket.
std::vector<std::string> burn_row(const BurnAmountFormatter& format, std::string task,
                                  std::string name, const BurnAmounts& values) {
    std::vector<std::string> row{std::move(task), std::move(name)};
    row.reserve(values.size() + 2);
    for (std::size_t b = 0; b < values.size(); ++b)
        row.push_back(format(values.cell(b)));
    return row;
}

}  // namespace

BurnGrid burn_grid(const BurnMatrix& matrix) {
    BurnAmountFormatter format(matrix);
    BurnGrid grid;
    grid.header = {"Task", "Name"};
    for (const PeriodBucket& bucket : matrix.periods)
        grid.header.push_back(bucket.label);
    grid.body.reserve(matrix.series.size());
    for (const BurnSeries& series : matrix.series)
        grid.body.push_back(
            burn_row(format, burn_task_cell(series.number), series.name, series.values));
    if (!matrix.only_total())
        grid.footer = burn_row(format, "", "Total", matrix.totals);
    return grid;
}

// Row by row, without the whole grid of texts: a daily matrix of a large plan has millions of
// cells.
std::string burn_table_csv(const BurnMatrix& matrix) {
    BurnAmountFormatter format(matrix);
    std::string out;
    std::vector<std::string> row{"Task", "Name"};
    for (const PeriodBucket& bucket : matrix.periods)
        row.push_back(bucket.label);
    append_table_csv_row(out, row);
    for (const BurnSeries& series : matrix.series) {
        row = burn_row(format, burn_task_cell(series.number), series.name, series.values);
        append_table_csv_row(out, row);
    }
    if (!matrix.only_total())
        append_table_csv_row(out, burn_row(format, "", "Total", matrix.totals));
    return out;
}

void _write_burn_table_csv(const BurnMatrix& matrix, const std::string& output_path) {
    // Built whole in memory first: a cell that fails leaves no half-written file behind.
    support::write_text_atomically(output_path, burn_table_csv(matrix));
}

std::vector<double> burn_column_shares(std::size_t bucket_count) {
    std::vector<double> shares{TASK_SHARE, NAME_SHARE};
    shares.insert(shares.end(), bucket_count, BUCKETS_SHARE / static_cast<double>(bucket_count));
    return shares;
}

TableSheet wide_burn_table_sheet(const BurnMatrix& matrix, const BurnGrid& grid,
                                 const ResolvedStyle& style) {
    TableMetrics m = table_metrics(style);
    FontSetting plain{m.font_size, false};
    FontSetting bold{m.font_size, true};
    std::size_t columns = grid.header.size();
    std::vector<bool> name_bold;
    for (const auto& row : grid.body)
        name_bold.push_back(burn_name_bold(row[0]));

    std::vector<double> widths;
    for (std::size_t c = 0; c < columns; ++c) {
        double widest = c < 2 ? _measure_text_width_in(grid.header[c], bold)
                              : two_line_title_width(grid.header[c], bold);
        for (std::size_t r = 0; r < grid.body.size(); ++r) {
            bool heavy = c == 1 && name_bold[r];
            widest =
                std::max(widest, _measure_text_width_in(grid.body[r][c], heavy ? bold : plain));
        }
        if (!grid.footer.empty())
            widest = std::max(widest, _measure_text_width_in(grid.footer[c], bold));
        widths.push_back(widest + m.column_padding);
    }
    double needed = 0;
    for (double width : widths)
        needed += width;
    // A table narrower than the style's page gives the spare width to the names.
    double table_width = std::max(m.table_width, needed);
    widths[1] += table_width - needed;

    TableSheet sheet{.figure_width = table_width / 0.94,
                     .table_width = table_width,
                     .font_size = m.font_size,
                     .line_height = m.line_height,
                     .text_inset = m.text_pad / table_width,
                     .widths = widths,
                     .header = {},
                     .rows = {}};
    std::size_t header_lines = 1;
    for (std::size_t c = 0; c < columns; ++c) {
        sheet.header.push_back(
            _wrap_text_measured(grid.header[c], widths[c] - m.column_padding, bold));
        header_lines = std::max(header_lines, sheet.header.back().size());
    }
    sheet.header_units = HEADER_UNITS + static_cast<double>(header_lines - 1);

    std::string background = style.background;
    std::string band = style.row_band_color;
    auto one_line_cells = [](const std::vector<std::string>& texts) {
        std::vector<std::vector<std::string>> cells;
        for (const std::string& text : texts)
            cells.push_back({text});
        return cells;
    };
    for (std::size_t r = 0; r < grid.body.size(); ++r) {
        SheetRow row{.cells = one_line_cells(grid.body[r]),
                     .bold = std::vector<bool>(columns, false),
                     .cell_fills = {_lighten(matrix.series[r].color, TASK_TINT)},
                     .units = 1 + ROW_EXTRA_UNITS,
                     .fill = r % 2 == 0 ? background : band};
        row.bold[1] = name_bold[r];
        sheet.rows.push_back(std::move(row));
    }
    if (!grid.footer.empty()) {
        sheet.rows.push_back(SheetRow{.cells = one_line_cells(grid.footer),
                                      .bold = std::vector<bool>(columns, true),
                                      .units = 1 + ROW_EXTRA_UNITS,
                                      .fill = _darken(band, 0.08),
                                      .footer = true});
    }
    return sheet;
}

plot::Figure build_burn_table_figure(
    const BurnMatrix& matrix,
    const std::function<void(double width_in, double height_in)>& check_page) {
    const ResolvedStyle style(matrix.style);
    double font_size = style.font_size.get();
    // The grid's size, known before any cell is written: task, name and one column per
    // period; a row per series and a total row unless the grouping is the total.
    auto columns = static_cast<double>(matrix.periods.size() + 2);
    auto body_rows = static_cast<double>(matrix.series.size() + (matrix.only_total() ? 0 : 1));
    double width = std::max(style.width.get(), 3.8 + columns * 1.1);
    double height = std::max(2.4, 1.0 + 0.45 * (body_rows + 1));
    if (check_page)
        check_page(width, height);
    BurnGrid grid = burn_grid(matrix);
    std::string background = style.background;
    std::string band = style.row_band_color;
    std::string header_fill = _darken(band, 0.08);

    plot::Figure figure{.width = width, .height = height, .background = background};
    figure.document_title = matrix.title.empty() ? std::string() : matrix.title + " Burn Matrix";
    plot::Pane& pane = figure.add_pane(plot::Pane{.axis_on = false});
    double table_top = TABLE_TOP;
    double table_in = TABLE_TOP * pane.height * height;
    double strip_cap_in = (1 - TABLE_TOP) * pane.height * TEN_ROWS_HEIGHT;
    if (height > TEN_ROWS_HEIGHT) {
        pane.height = (table_in + strip_cap_in) / height;
        table_top = table_in / (table_in + strip_cap_in);
    }
    plot::Table table{.x0 = 0,
                      .y0 = 0,
                      .x1 = 1,
                      .y1 = table_top,
                      .column_shares = burn_column_shares(matrix.periods.size()),
                      .font_size = font_size,
                      .edge = style.grid_color,
                      .edge_width = 0.8};

    auto heading_row = [&](const std::vector<std::string>& texts) {
        std::vector<plot::TableCell> row;
        for (const std::string& text : texts) {
            row.push_back(plot::TableCell{
                .text = text, .fill = header_fill, .bold = true, .color = TEXT_COLOR});
        }
        return row;
    };
    table.rows.push_back(heading_row(grid.header));
    for (std::size_t i = 0; i < grid.body.size(); ++i) {
        const std::vector<std::string>& texts = grid.body[i];
        const std::string& fill = i % 2 == 0 ? background : band;
        std::vector<plot::TableCell> row;
        for (const std::string& text : texts)
            row.push_back(plot::TableCell{.text = text, .fill = fill});
        row[0].fill = _lighten(matrix.series[i].color, TASK_TINT);
        row[1].bold = burn_name_bold(texts[0]);
        table.rows.push_back(std::move(row));
    }
    if (!grid.footer.empty())
        table.rows.push_back(heading_row(grid.footer));
    if (text_overflows(table, pane.width * width, font_size)) {
        // Too many periods for the page: the table keeps the style's size, each column the
        // width its texts need, and the page grows to hold them.
        TableSheet sheet = wide_burn_table_sheet(matrix, grid, style);
        if (check_page)
            check_page(sheet.figure_width, sheet_height(sheet, !matrix.title.empty()));
        return draw_table_sheet(sheet, style, figure.document_title);
    }
    pane.add(std::move(table));

    if (!matrix.title.empty()) {
        FittedTitle fitted =
            fit_title(figure.document_title, width, FontSetting{font_size + 3, true});
        // The title's top over the table's top: the gap of a ten-row table, whatever the rows.
        double usual_table_top = pane.bottom + TABLE_TOP * plot::Pane{}.height;
        double gap_in = (TITLE_Y - usual_table_top) * TEN_ROWS_HEIGHT;
        double table_top_in = (pane.bottom + table_top * pane.height) * height;
        double usual_gap_in = TITLE_Y * height - table_top_in;
        figure.add_text(plot::Text{
            .x = 0.5,
            .y = title_y_holding_gap(TITLE_Y, usual_gap_in, gap_in, fitted.extra_in, height),
            .text = fitted.text,
            .coords = plot::Coords::figure,
            .ha = plot::HAlign::center,
            .va = plot::VAlign::top,
            .size = font_size + 3,
            .bold = true});
    }
    return figure;
}

}  // namespace quorvane::render

namespace quorvane {

void render_burn_table(const ChartConfig& config, const std::string& output_path,
                       const BurnOptions& options) {
    render_burn_table(config, schedule_plan(config), output_path, options);
}

void render_burn_table(const ChartConfig& config, const Schedule& schedule,
                       const std::string& output_path, const BurnOptions& options) {
    using namespace render;
    BurnMatrix matrix = _build_burn_matrix(config, schedule, options.field, options.period,
                                           options.group_by, options.display_factor);
    if (has_csv_extension(output_path)) {
        _write_burn_table_csv(matrix, output_path);
        return;
    }
    plot::save(build_burn_table_figure(matrix,
                                       [&](double w, double h) {
                                           plot::check_page_size(w, h, output_path, options.dpi,
                                                                 plot::OutputKind::table);
                                       }),
               output_path, options.dpi, plot::OutputKind::table);
}

}  // namespace quorvane
