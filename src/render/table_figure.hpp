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

namespace quorvane::detail {

inline constexpr const char* CELL_TEXT_COLOR = "#111111";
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
    std::vector<double> widths = _measure_table_column_widths(
        rows, columns, style, m.table_width, m.column_padding, m.gutter_extra, cell, footer);
    WrappedTable<R> wrapped =
        _wrap_table_rows(rows, columns, widths, style, m.column_padding, cell, footer);

    bool title_present = !title.empty();
    double height = wrapped.total_units * m.line_height + (title_present ? 0.8 : 0.35);
    std::string background = style.background;
    plot::Figure figure{.width = m.figure_width, .height = height, .background = background};
    figure.document_title = title;
    plot::Pane& pane = figure.add_pane(plot::Pane{.left = 0.03,
                                                  .bottom = 0.05,
                                                  .width = 0.94,
                                                  .height = (title_present ? 0.88 : 0.96) - 0.08,
                                                  .x_left = 0,
                                                  .x_right = 1,
                                                  .y_bottom = wrapped.total_units,
                                                  .y_top = 0,
                                                  .axis_on = false});
    if (title_present) {
        FittedTitle fitted = fit_title(title, m.figure_width, FontSetting{m.font_size + 3, true});
        figure.add_text(plot::Text{.x = 0.5,
                                   .y = table_title_y(height, m.line_height, fitted.extra_in),
                                   .text = fitted.text,
                                   .coords = plot::Coords::figure,
                                   .ha = plot::HAlign::center,
                                   .va = plot::VAlign::top,
                                   .size = m.font_size + 3,
                                   .bold = true});
    }

    std::string header_color = _darken(style.row_band_color, 0.08);
    std::string band_color = style.row_band_color;
    std::string divider = style.grid_color;
    bool colorize = style.table_colorize;
    bool show_markers = colorize && style.table_show_markers;
    double gutter_fraction = m.gutter / m.table_width;

    std::vector<double> fractions;
    std::vector<double> starts;
    double x = 0;
    for (double width : widths) {
        starts.push_back(x);
        fractions.push_back(width / m.table_width);
        x += width / m.table_width;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        pane.add(plot::Rect{.x = starts[c],
                            .y = 0,
                            .w = fractions[c],
                            .h = HEADER_UNITS,
                            .face = header_color,
                            .edge = divider,
                            .edge_width = 1.0,
                            .z = Z_CELL});
        pane.add(plot::Text{.x = starts[c] + CELL_TEXT_INSET,
                            .y = HEADER_UNITS / 2,
                            .text = columns[c].title,
                            .ha = plot::HAlign::left,
                            .va = plot::VAlign::center,
                            .size = m.font_size,
                            .bold = true,
                            .z = Z_CELL_TEXT});
    }

    auto joined = [](const std::vector<std::string>& lines, char separator) {
        std::string text;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            if (l > 0)
                text += separator;
            text += lines[l];
        }
        return text;
    };
    double y = HEADER_UNITS;
    int body_counter = 0;
    for (const WrappedRow<R>& wrapped_row : wrapped.rows) {
        double units = wrapped_row.row_units;
        const R* row = wrapped_row.row;
        std::string fill = wrapped_row.footer      ? header_color
                           : body_counter % 2 == 0 ? background
                                                   : band_color;
        pane.add(plot::Rect{.x = 0,
                            .y = y,
                            .w = 1.0,
                            .h = units,
                            .face = fill,
                            .edge = divider,
                            .edge_width = 0.8,
                            .z = Z_CELL});
        if (row != nullptr && row->task->milestone && show_markers) {
            double size = std::max(6.0, style.milestone_size.get() * 0.65);
            pane.add(plot::Marker{.x = gutter_fraction / 2,
                                  .y = y + units / 2,
                                  .code = _milestone_marker(*row->task, style),
                                  .size = size,
                                  .face = _milestone_color(accent(*row), style),
                                  .edge = "none",
                                  .z = Z_CELL_MARKER});
        } else if (row != nullptr && colorize) {
            pane.add(plot::Rect{.x = 0,
                                .y = y,
                                .w = 0.01,
                                .h = units,
                                .face = accent(*row).color,
                                .edge = "none",
                                .z = Z_CELL});
        }
        for (std::size_t c = 1; c < columns.size(); ++c) {
            pane.add(plot::Segment{.x0 = starts[c],
                                   .y0 = y,
                                   .x1 = starts[c],
                                   .y1 = y + units,
                                   .color = divider,
                                   .width = 1.0,
                                   .z = Z_CELL_RULE});
        }
        bool row_bold =
            wrapped_row.footer || (row != nullptr && row_label_bold(*row->task, row->depth, style));
        bool struck_row = row != nullptr && struck(*row);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& field = columns[c].field;
            bool bold = (field == "task" || field == "name") ? row_bold : wrapped_row.footer;
            double text_x = starts[c] + CELL_TEXT_INSET;
            if (c == 0)
                text_x = std::max(CELL_TEXT_INSET, gutter_fraction + 0.006);
            pane.add(plot::Text{.x = text_x,
                                .y = y + units / 2,
                                .text = joined(wrapped_row.cells[c], '\n'),
                                .ha = plot::HAlign::left,
                                .va = plot::VAlign::center,
                                .size = m.font_size,
                                .bold = bold,
                                .color = CELL_TEXT_COLOR,
                                .line_spacing = 1.35,
                                .clip = plot::Clip::rect,
                                .clip_rect = {starts[c], y, starts[c] + fractions[c], y + units},
                                .z = Z_CELL_TEXT});
            // The whole text on one line: a wrapped cell's line runs on past its column.
            if (struck_row && field != "offset") {
                _draw_strike_line(pane, m.figure_width, text_x, y + units / 2,
                                  joined(wrapped_row.cells[c], ' '),
                                  FontSetting{m.font_size, row_bold});
            }
        }
        if (!wrapped_row.footer)
            ++body_counter;
        y += units;
    }
    return figure;
}

}  // namespace quorvane::detail
