// The grid of the task table and the compare table, as CSV and drawn: title, header, banded
// rows with accent strips or milestone markers, column rules, wrapped cells and the footer.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/error.hpp"
#include "render/csv_cells.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "render/table_layout.hpp"
#include "render/text.hpp"
#include "render/title.hpp"
#include "render/z_order.hpp"
#include "support/json.hpp"

namespace quorvane::render {

// Cell texts start this share of the table's width inside their column.
inline constexpr double CELL_TEXT_INSET = 0.014;

// The rows a table keeps under its milestone filters: every row, only milestones, or only the
// rest; fails when the filters are both set or leave nothing.
template <class R>
std::vector<R> filter_milestone_rows(const std::vector<R>& rows, bool milestones_only,
                                     bool no_milestones) {
    if (milestones_only && no_milestones) {
        throw Error("Cannot use milestones_only and no_milestones together.");
    }
    if (!milestones_only && !no_milestones)
        return rows;
    std::vector<R> kept;
    for (const R& row : rows) {
        if (row.task->milestone == milestones_only)
            kept.push_back(row);
    }
    if (kept.empty()) {
        throw Error(milestones_only ? "No milestones to render."
                                    : "No non-milestone tasks to render.");
    }
    return kept;
}

// The grid as CSV text: the titles, one line per row, and the footer when there is one.
template <class R, class CellFn>
std::string grid_table_csv(const std::vector<R>& rows, const std::vector<ColumnRecord>& columns,
                           const std::optional<std::vector<std::string>>& footer, CellFn cell) {
    std::string out;
    std::vector<std::string> fields;
    for (const ColumnRecord& column : columns)
        fields.push_back(column.title);
    append_table_csv_row(out, fields);
    for (const R& row : rows) {
        fields.clear();
        for (const ColumnRecord& column : columns)
            fields.push_back(cell(row, column));
        append_table_csv_row(out, fields);
    }
    if (footer)
        append_table_csv_row(out, *footer);
    return out;
}

// One drawn row of a table sheet: its cells as lines, with their weights and fills.
struct SheetRow {
    std::vector<std::vector<std::string>> cells{};  // the lines of each cell
    std::vector<bool> bold{};                       // one per cell
    std::vector<std::string> cell_fills{};          // one per cell, or none; "" keeps the row's
    double units = 1;                               // the row's height in text lines
    std::string fill{};
    bool footer = false;
    std::optional<plot::Marker> marker{};  // in the gutter, placed at the row's middle
    std::string strip{};                   // accent strip colour; "" for none
    std::vector<bool> struck{};            // cells struck through, one per cell, or none
    bool strike_bold = false;
};

// A table laid out in inches and text lines, ready to draw.
struct TableSheet {
    double figure_width;
    double table_width;  // 0.94 of the figure
    double font_size;
    double line_height;
    double text_inset;  // of the table's width, between a column's left edge and its text
    double gutter = 0;  // inches
    std::vector<double> widths{};
    std::vector<std::vector<std::string>> header{};  // the lines of each column title
    double header_units = HEADER_UNITS;
    std::vector<SheetRow> rows{};
};

inline std::string joined_lines(const std::vector<std::string>& lines, char separator) {
    std::string text;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0)
            text += separator;
        text += lines[l];
    }
    return text;
}

inline double sheet_units(const TableSheet& sheet) {
    double total_units = sheet.header_units;
    for (const SheetRow& row : sheet.rows)
        total_units += row.units;
    return total_units;
}

// The figure's height in inches, with or without a title.
inline double sheet_height(const TableSheet& sheet, bool title_present) {
    return sheet_units(sheet) * sheet.line_height + (title_present ? 0.8 : 0.35);
}

// The drawn table: title, header, banded rows with accent strips or milestone markers, column
// rules and clipped cell texts. The title stands over the table by the gap of ten rows.
inline plot::Figure draw_table_sheet(const TableSheet& sheet, const ResolvedStyle& style,
                                     const std::string& title) {
    double total_units = sheet_units(sheet);
    bool title_present = !title.empty();
    double height = sheet_height(sheet, title_present);
    std::string background = style.background;
    plot::Figure figure{.width = sheet.figure_width, .height = height, .background = background};
    figure.document_title = title;
    plot::Pane& pane = figure.add_pane(plot::Pane{.left = 0.03,
                                                  .bottom = 0.05,
                                                  .width = 0.94,
                                                  .height = (title_present ? 0.88 : 0.96) - 0.08,
                                                  .x_left = 0,
                                                  .x_right = 1,
                                                  .y_bottom = total_units,
                                                  .y_top = 0,
                                                  .axis_on = false});
    if (title_present) {
        FittedTitle fitted =
            fit_title(title, sheet.figure_width, FontSetting{sheet.font_size + 3, true});
        figure.add_text(plot::Text{.x = 0.5,
                                   .y = table_title_y(height, sheet.line_height, fitted.extra_in),
                                   .text = fitted.text,
                                   .coords = plot::Coords::figure,
                                   .ha = plot::HAlign::center,
                                   .va = plot::VAlign::top,
                                   .size = sheet.font_size + 3,
                                   .bold = true});
    }

    std::string header_color = _darken(style.row_band_color, 0.08);
    std::string divider = style.grid_color;
    double gutter_fraction = sheet.gutter / sheet.table_width;

    std::vector<double> fractions;
    std::vector<double> starts;
    double x = 0;
    for (double width : sheet.widths) {
        starts.push_back(x);
        fractions.push_back(width / sheet.table_width);
        x += width / sheet.table_width;
    }
    std::size_t columns = sheet.widths.size();
    for (std::size_t c = 0; c < columns; ++c) {
        pane.add(plot::Rect{.x = starts[c],
                            .y = 0,
                            .w = fractions[c],
                            .h = sheet.header_units,
                            .face = header_color,
                            .edge = divider,
                            .edge_width = 1.0,
                            .z = Z_CELL});
        plot::Text text{.x = starts[c] + sheet.text_inset,
                        .y = sheet.header_units / 2,
                        .text = joined_lines(sheet.header[c], '\n'),
                        .ha = plot::HAlign::left,
                        .va = plot::VAlign::center,
                        .size = sheet.font_size,
                        .bold = true,
                        .z = Z_CELL_TEXT};
        if (sheet.header[c].size() > 1)
            text.line_spacing = 1.35;
        pane.add(std::move(text));
    }

    double y = sheet.header_units;
    for (const SheetRow& row : sheet.rows) {
        double units = row.units;
        pane.add(plot::Rect{.x = 0,
                            .y = y,
                            .w = 1.0,
                            .h = units,
                            .face = row.fill,
                            .edge = divider,
                            .edge_width = 0.8,
                            .z = Z_CELL});
        for (std::size_t c = 0; c < row.cell_fills.size(); ++c) {
            if (row.cell_fills[c].empty())
                continue;
            pane.add(plot::Rect{.x = starts[c],
                                .y = y,
                                .w = fractions[c],
                                .h = units,
                                .face = row.cell_fills[c],
                                .edge = divider,
                                .edge_width = 0.8,
                                .z = Z_CELL});
        }
        if (row.marker) {
            plot::Marker marker = *row.marker;
            marker.x = gutter_fraction / 2;
            marker.y = y + units / 2;
            pane.add(std::move(marker));
        } else if (!row.strip.empty()) {
            pane.add(plot::Rect{.x = 0,
                                .y = y,
                                .w = 0.01,
                                .h = units,
                                .face = row.strip,
                                .edge = "none",
                                .z = Z_CELL});
        }
        for (std::size_t c = 1; c < columns; ++c) {
            pane.add(plot::Segment{.x0 = starts[c],
                                   .y0 = y,
                                   .x1 = starts[c],
                                   .y1 = y + units,
                                   .color = divider,
                                   .width = 1.0,
                                   .z = Z_CELL_RULE});
        }
        for (std::size_t c = 0; c < columns; ++c) {
            double text_x = starts[c] + sheet.text_inset;
            if (c == 0 && sheet.gutter > 0)
                text_x = std::max(sheet.text_inset, gutter_fraction + GUTTER_TEXT_GAP);
            pane.add(plot::Text{.x = text_x,
                                .y = y + units / 2,
                                .text = joined_lines(row.cells[c], '\n'),
                                .ha = plot::HAlign::left,
                                .va = plot::VAlign::center,
                                .size = sheet.font_size,
                                .bold = row.bold[c],
                                .color = TEXT_COLOR,
                                .line_spacing = 1.35,
                                .clip = plot::Clip::rect,
                                .clip_rect = {starts[c], y, starts[c] + fractions[c], y + units},
                                .z = Z_CELL_TEXT});
            // The whole text on one line: a wrapped cell's line runs on past its column.
            if (c < row.struck.size() && row.struck[c]) {
                _draw_strike_line(pane, sheet.figure_width, text_x, y + units / 2,
                                  joined_lines(row.cells[c], ' '),
                                  FontSetting{sheet.font_size, row.strike_bold});
            }
        }
        y += units;
    }
    return figure;
}

// How one kind of row shows in the grid.
//   cell(row, column) -> std::string     the cell text
//   accent(row) -> const Row&            the row whose colour the strip or marker takes
//   struck(row) -> bool                  cells other than the offset are struck through
template <class R, class CellFn, class AccentFn, class StruckFn>
plot::Figure build_grid_table_figure(const std::vector<R>& rows, const ResolvedStyle& style,
                                     const std::string& title,
                                     const std::vector<ColumnRecord>& columns,
                                     const std::optional<std::vector<std::string>>& footer,
                                     CellFn cell, AccentFn accent, StruckFn struck) {
    TableMetrics m = table_metrics(style);
    TableFit fit = fit_table_columns(rows, columns, style, m, cell, footer);
    WrappedTable<R> wrapped =
        _wrap_table_rows(rows, columns, fit.widths, style, m.column_padding, cell, footer);

    // A widened table keeps its paddings in inches.
    TableSheet sheet{.figure_width = fit.widened ? fit.table_width / 0.94 : m.figure_width,
                     .table_width = fit.table_width,
                     .font_size = m.font_size,
                     .line_height = m.line_height,
                     .text_inset = fit.widened ? m.text_pad / fit.table_width : CELL_TEXT_INSET,
                     .gutter = m.gutter,
                     .widths = fit.widths,
                     .header = {},
                     .rows = {}};
    std::size_t header_lines = 1;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!fit.repaired) {
            sheet.header.push_back({columns[c].title});
            continue;
        }
        sheet.header.push_back(_wrap_text_measured(
            columns[c].title, fit.widths[c] - m.column_padding, FontSetting{m.font_size, true}));
        header_lines = std::max(header_lines, sheet.header.back().size());
    }
    sheet.header_units = HEADER_UNITS + static_cast<double>(header_lines - 1);

    std::string header_color = _darken(style.row_band_color, 0.08);
    std::string background = style.background;
    std::string band_color = style.row_band_color;
    bool colorize = style.table_colorize;
    bool show_markers = colorize && style.table_show_markers;
    int body_counter = 0;
    for (WrappedRow<R>& wrapped_row : wrapped.rows) {
        const R* row = wrapped_row.row;
        SheetRow out;
        out.units = wrapped_row.row_units;
        out.footer = wrapped_row.footer;
        out.fill = wrapped_row.footer      ? header_color
                   : body_counter % 2 == 0 ? background
                                           : band_color;
        if (row != nullptr && row->task->milestone && show_markers) {
            out.marker = plot::Marker{.code = _milestone_marker(*row->task, style),
                                      .size = std::max(6.0, style.milestone_size.get() * 0.65),
                                      .face = _milestone_color(accent(*row), style),
                                      .edge = "none",
                                      .z = Z_CELL_MARKER};
        } else if (row != nullptr && colorize) {
            out.strip = accent(*row).color;
        }
        bool row_bold = wrapped_row.footer || (row != nullptr && row->bold);
        bool struck_row = row != nullptr && struck(*row);
        out.strike_bold = row_bold;
        for (const ColumnRecord& column : columns) {
            out.bold.push_back(is_label_column(column.kind()) ? row_bold : wrapped_row.footer);
            out.struck.push_back(struck_row && column.kind() != ColumnKind::offset);
        }
        out.cells = std::move(wrapped_row.cells);
        if (!wrapped_row.footer)
            ++body_counter;
        sheet.rows.push_back(std::move(out));
    }
    return draw_table_sheet(sheet, style, title);
}

}  // namespace quorvane::render
