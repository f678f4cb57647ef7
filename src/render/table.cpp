#include "render/table.hpp"

#include <algorithm>

#include "render/csv_cells.hpp"
#include "render/footer.hpp"
#include "render/style_values.hpp"
#include "render/table_columns.hpp"
#include "render/table_layout.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::detail {
namespace {

constexpr const char* CELL_TEXT_COLOR = "#111111";
constexpr double CELL_TEXT_INSET = 0.014;

std::optional<ColumnValue> row_value(const Row& row, const ColumnRecord& column) {
    return _task_table_numeric_value(*row.task, column);
}

}  // namespace

bool has_csv_extension(const std::string& path) {
    return support::ascii_lower(support::output_extension(path)) == ".csv";
}

std::vector<Row> _filter_rows_for_table(const std::vector<Row>& rows, bool milestones_only,
                                        bool no_milestones) {
    if (milestones_only && no_milestones) {
        throw Error("Cannot use milestones_only and no_milestones together.");
    }
    if (!milestones_only && !no_milestones)
        return rows;
    std::vector<Row> kept;
    for (const Row& row : rows) {
        if (row.task->milestone == milestones_only)
            kept.push_back(row);
    }
    if (kept.empty()) {
        throw Error(milestones_only ? "No milestones to render."
                                    : "No non-milestone tasks to render.");
    }
    return kept;
}

std::string table_csv(const std::vector<Row>& rows, const Style& style) {
    std::vector<ColumnRecord> columns = _resolve_table_columns(style);
    auto footer = _build_table_footer_cells(rows, columns, row_value);
    std::string out;
    std::vector<std::string> fields;
    for (const ColumnRecord& column : columns)
        fields.push_back(column.title);
    append_table_csv_row(out, fields);
    for (const Row& row : rows) {
        fields.clear();
        for (const ColumnRecord& column : columns)
            fields.push_back(_row_table_cell(row, column));
        append_table_csv_row(out, fields);
    }
    if (footer)
        append_table_csv_row(out, *footer);
    return out;
}

void _write_table_csv(const std::vector<Row>& rows, const std::string& output_path,
                      const Style& style) {
    // Built whole in memory first: a cell that fails leaves no half-written file behind.
    support::write_text_atomically(output_path, table_csv(rows, style));
}

plot::Figure build_table_figure(const std::vector<Row>& rows, const ChartConfig& config) {
    const Style& style = config.style;
    TableMetrics m = table_metrics(style);
    std::vector<ColumnRecord> columns = _resolve_table_columns(style);
    auto footer = _build_table_footer_cells(rows, columns, row_value);
    std::vector<double> widths =
        _measure_table_column_widths(rows, columns, style, m.table_width, m.column_padding,
                                     m.gutter_extra, _row_table_cell, footer);
    WrappedTable<Row> wrapped =
        _wrap_table_rows(rows, columns, widths, style, m.column_padding, _row_table_cell, footer);

    bool title_present = !config.title.empty();
    double height = wrapped.total_units * m.line_height + (title_present ? 0.8 : 0.35);
    std::string background = color_text(style.background);
    plot::Figure figure{.width = m.figure_width, .height = height, .background = background};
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
        figure.add_text(plot::Text{.x = 0.5,
                                   .y = 0.97,
                                   .text = config.title,
                                   .coords = plot::Coords::figure,
                                   .ha = plot::HAlign::center,
                                   .va = plot::VAlign::top,
                                   .size = m.font_size + 3,
                                   .bold = true});
    }

    std::string header_color = _darken(color_text(style.row_band_color), 0.08);
    std::string band_color = color_text(style.row_band_color);
    std::string divider = color_text(style.grid_color);
    bool colorize = support::truthy(style.table_colorize);
    bool show_markers = colorize && support::truthy(style.table_show_markers);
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
                            .z = 1});
        pane.add(plot::Text{.x = starts[c] + CELL_TEXT_INSET,
                            .y = HEADER_UNITS / 2,
                            .text = columns[c].title,
                            .ha = plot::HAlign::left,
                            .va = plot::VAlign::center,
                            .size = m.font_size,
                            .bold = true,
                            .z = 3});
    }

    double y = HEADER_UNITS;
    int body_counter = 0;
    for (const WrappedRow<Row>& wrapped_row : wrapped.rows) {
        double units = wrapped_row.row_units;
        const Row* row = wrapped_row.row;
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
                            .z = 1});
        if (row != nullptr && row->task->milestone && show_markers) {
            double size =
                std::max(6.0, style_number(style.milestone_size, "milestone_size") * 0.65);
            pane.add(plot::Marker{.x = gutter_fraction / 2,
                                  .y = y + units / 2,
                                  .code = _milestone_marker(*row->task, style),
                                  .size = size,
                                  .face = _milestone_color(*row, style),
                                  .edge = "none",
                                  .z = 4});
        } else if (row != nullptr && colorize) {
            pane.add(plot::Rect{
                .x = 0, .y = y, .w = 0.01, .h = units, .face = row->color, .edge = "none", .z = 1});
        }
        for (std::size_t c = 1; c < columns.size(); ++c) {
            pane.add(plot::Segment{.x0 = starts[c],
                                   .y0 = y,
                                   .x1 = starts[c],
                                   .y1 = y + units,
                                   .color = divider,
                                   .width = 1.0,
                                   .z = 2});
        }
        bool row_bold =
            wrapped_row.footer || (row != nullptr && row_label_bold(*row->task, row->depth, style));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& field = columns[c].field;
            bool bold = (field == "task" || field == "name") ? row_bold : wrapped_row.footer;
            std::string text;
            for (std::size_t l = 0; l < wrapped_row.cells[c].size(); ++l) {
                if (l > 0)
                    text += '\n';
                text += wrapped_row.cells[c][l];
            }
            double text_x = starts[c] + CELL_TEXT_INSET;
            if (c == 0)
                text_x = std::max(CELL_TEXT_INSET, gutter_fraction + 0.006);
            pane.add(plot::Text{.x = text_x,
                                .y = y + units / 2,
                                .text = text,
                                .ha = plot::HAlign::left,
                                .va = plot::VAlign::center,
                                .size = m.font_size,
                                .bold = bold,
                                .color = CELL_TEXT_COLOR,
                                .line_spacing = 1.35,
                                .clip = plot::Clip::rect,
                                .clip_rect = {starts[c], y, starts[c] + fractions[c], y + units},
                                .z = 3});
        }
        if (!wrapped_row.footer)
            ++body_counter;
        y += units;
    }
    return figure;
}

}  // namespace quorvane::detail

namespace quorvane {

void render_table(const ChartConfig& config, const std::string& output_path,
                  const TableOptions& options) {
    using namespace detail;
    std::vector<Row> rows = _filter_rows_for_table(_prepare_rows(config, options.render_depth),
                                                   options.milestones_only, options.no_milestones);
    if (has_csv_extension(output_path)) {
        _write_table_csv(rows, output_path, config.style);
        return;
    }
    plot::save(build_table_figure(rows, config), output_path, options.dpi);
}

}  // namespace quorvane
