#include "render/compare_table.hpp"

#include <algorithm>
#include <cstdlib>

#include "render/csv_cells.hpp"
#include "render/footer.hpp"
#include "render/row_drawing.hpp"
#include "render/style_values.hpp"
#include "render/table.hpp"
#include "render/table_layout.hpp"
#include "render/text.hpp"
#include "support/calendar.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"

namespace quorvane::detail {
namespace {

constexpr const char* CELL_TEXT_COLOR = "#111111";
constexpr double CELL_TEXT_INSET = 0.014;

// Strike lines lie above cell texts (3) and markers (4).
constexpr double Z_TEXT = 3;
constexpr double Z_MARKER = 4;

constexpr long DAYS_PER_YEAR = 365;
constexpr long DAYS_PER_MONTH = 30;
constexpr long DAYS_PER_WEEK = 7;

const Row& accent_row(const CompareRow& row) {
    return row.actual ? *row.actual : *row.planned;
}

std::string joined(const std::vector<std::string>& lines, char separator) {
    std::string text;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0)
            text += separator;
        text += lines[l];
    }
    return text;
}

}  // namespace

std::vector<CompareRow> _filter_compare_rows_for_table(const std::vector<CompareRow>& rows,
                                                       bool milestones_only, bool no_milestones) {
    if (milestones_only && no_milestones) {
        throw Error("Cannot use milestones_only and no_milestones together.");
    }
    if (!milestones_only && !no_milestones)
        return rows;
    std::vector<CompareRow> kept;
    for (const CompareRow& row : rows) {
        if (row.task->milestone == milestones_only)
            kept.push_back(row);
    }
    if (kept.empty()) {
        throw Error(milestones_only ? "No milestones to render."
                                    : "No non-milestone tasks to render.");
    }
    return kept;
}

bool _has_table_value(const FieldValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return false;
    if (const auto* tasks = std::get_if<const std::vector<Task>*>(&value))
        return !(*tasks)->empty();
    if (const auto* json = std::get_if<Json>(&value)) {
        if (json->is_null())
            return false;
        if (json->is_string())
            return !json->get_ref<const std::string&>().empty();
        if (json->is_array() || json->is_object())
            return !json->empty();
    }
    return true;
}

std::string _compare_row_table_number(const CompareRow& row) {
    return row.number.find('.') == std::string::npos ? row.number + "." : row.number;
}

std::optional<ColumnValue> _compare_table_numeric_value(const CompareRow& row,
                                                        const ColumnRecord& column) {
    if (is_text_column(column.field))
        return std::nullopt;
    if (row.actual) {
        if (auto value = _task_table_numeric_value(*row.actual->task, column))
            return value;
    }
    if (row.planned)
        return _task_table_numeric_value(*row.planned->task, column);
    return std::nullopt;
}

std::string _compare_row_table_cell(const CompareRow& row, const ColumnRecord& column) {
    if (column.field == "task")
        return _compare_row_table_number(row);
    if (column.field == "name")
        return _compare_display_name(row);
    if (column.field == "description")
        return row.description();
    if (column.field == "offset")
        return _format_compare_offset(row);
    if (auto value = _compare_table_numeric_value(row, column))
        return _display_numeric_table_value(*value, column);
    std::vector<FieldValue> values;
    for (const std::optional<Row>& side : {row.actual, row.planned}) {
        if (side)
            values.push_back(_task_field_value(*side->task, column.field));
    }
    for (const FieldValue& value : values) {
        if (_has_table_value(value))
            return _format_table_value(value);
    }
    for (const FieldValue& value : values) {
        bool nothing = std::holds_alternative<std::monostate>(value) ||
                       (std::holds_alternative<Json>(value) && std::get<Json>(value).is_null());
        if (!nothing)
            return _format_table_value(value);
    }
    return "";
}

long _task_duration_days(const Task& task) {
    auto start = task.effective_start();
    auto end = task.effective_end();
    if (!start || !end)
        return 0;
    return support::day_number(*end) - support::day_number(*start);
}

std::string _format_signed_days(long days) {
    if (days == 0)
        return "0d";
    std::string sign = days > 0 ? "+" : "-";
    long n = std::labs(days);
    if (n >= DAYS_PER_YEAR && n % DAYS_PER_YEAR == 0)
        return sign + std::to_string(n / DAYS_PER_YEAR) + "y";
    if (n >= DAYS_PER_MONTH && n % DAYS_PER_MONTH == 0)
        return sign + std::to_string(n / DAYS_PER_MONTH) + "mo";
    if (n >= DAYS_PER_WEEK && n % DAYS_PER_WEEK == 0)
        return sign + std::to_string(n / DAYS_PER_WEEK) + "w";
    return sign + std::to_string(n) + "d";
}

std::string _format_compare_offset(const CompareRow& row) {
    if (row.is_removed())
        return "Removed";
    if (row.is_added())
        return "Added";
    const Task& planned = *row.planned->task;
    const Task& actual = *row.actual->task;
    if (planned.milestone || actual.milestone) {
        auto planned_date = planned.effective_start();
        auto actual_date = actual.effective_start();
        if (!planned_date || !actual_date)
            return "0d";
        return _format_signed_days(support::day_number(*actual_date) -
                                   support::day_number(*planned_date));
    }
    return _format_signed_days(_task_duration_days(actual) - _task_duration_days(planned));
}

std::string compare_table_csv(const std::vector<CompareRow>& rows, const Style& style) {
    std::vector<ColumnRecord> columns = _resolve_table_columns(style, true);
    auto footer = _build_table_footer_cells(rows, columns, _compare_table_numeric_value);
    std::string out;
    std::vector<std::string> fields;
    for (const ColumnRecord& column : columns)
        fields.push_back(column.title);
    append_table_csv_row(out, fields);
    for (const CompareRow& row : rows) {
        fields.clear();
        for (const ColumnRecord& column : columns)
            fields.push_back(_compare_row_table_cell(row, column));
        append_table_csv_row(out, fields);
    }
    if (footer)
        append_table_csv_row(out, *footer);
    return out;
}

void _write_compare_table_csv(const std::vector<CompareRow>& rows, const std::string& output_path,
                              const Style& style) {
    // Built whole in memory first: a cell that fails leaves no half-written file behind.
    support::write_text_atomically(output_path, compare_table_csv(rows, style));
}

plot::Figure build_compare_table_figure(const std::vector<CompareRow>& rows,
                                        const ChartConfig& planned, const ChartConfig& actual) {
    const Style& style = planned.style;
    TableMetrics m = table_metrics(style);
    std::vector<ColumnRecord> columns = _resolve_table_columns(style, true);
    auto footer = _build_table_footer_cells(rows, columns, _compare_table_numeric_value);
    std::vector<double> widths =
        _measure_table_column_widths(rows, columns, style, m.table_width, m.column_padding,
                                     m.gutter_extra, _compare_row_table_cell, footer);
    WrappedTable<CompareRow> wrapped = _wrap_table_rows(
        rows, columns, widths, style, m.column_padding, _compare_row_table_cell, footer);

    std::string title = _compare_title(planned, actual);
    bool title_present = !title.empty();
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
                                   .text = title,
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
                            .z = Z_TEXT});
    }

    double y = HEADER_UNITS;
    int body_counter = 0;
    for (const WrappedRow<CompareRow>& wrapped_row : wrapped.rows) {
        double units = wrapped_row.row_units;
        const CompareRow* row = wrapped_row.row;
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
                                  .face = _milestone_color(accent_row(*row), style),
                                  .edge = "none",
                                  .z = Z_MARKER});
        } else if (row != nullptr && colorize) {
            pane.add(plot::Rect{.x = 0,
                                .y = y,
                                .w = 0.01,
                                .h = units,
                                .face = accent_row(*row).color,
                                .edge = "none",
                                .z = 1});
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
        bool struck = row != nullptr && row->is_removed();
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
                                .z = Z_TEXT});
            // The whole text on one line: a wrapped cell's line runs on past its column.
            if (struck && field != "offset") {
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

namespace quorvane {

void render_compare_table(const ChartConfig& planned_config, const ChartConfig& actual_config,
                          const std::string& output_path, const TableOptions& options) {
    using namespace detail;
    std::vector<CompareRow> rows = _filter_compare_rows_for_table(
        _prepare_compare_rows(planned_config, actual_config, options.render_depth),
        options.milestones_only, options.no_milestones);
    if (has_csv_extension(output_path)) {
        _write_compare_table_csv(rows, output_path, planned_config.style);
        return;
    }
    plot::save(build_compare_table_figure(rows, planned_config, actual_config), output_path,
               options.dpi);
}

}  // namespace quorvane
