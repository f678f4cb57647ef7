/*
 * Builds the task table from prepared rows as CSV text when the output path ends in .csv, and
 * otherwise as a drawn figure saved through plot::save. Both forms resolve the columns the same
 * way, from the style and then settled against the rows' tasks. Both also build the footer from
 * the same numeric column values. render_table fixes the order: schedule, resolve the style once,
 * prepare and filter the rows, then choose the output.
 */
#include "render/table.hpp"

#include <algorithm>

#include "render/csv_cells.hpp"
#include "render/footer.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "render/table_figure.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {
namespace {

// Adapts a Row to the numeric reader used for footer cells, reading through the row's task, dates
// and schedule.
std::optional<ColumnValue> row_value(const Row& row, const ColumnRecord& column) {
    return _task_table_numeric_value(*row.task, *row.dates, *row.schedule, column);
}

}  // namespace

bool has_csv_extension(const std::string& path) {
    // Compared in ASCII lower case, so "Report.CSV" also writes CSV.
    return support::ascii_lower(support::output_extension(path)) == ".csv";
}

std::vector<Row> _filter_rows_for_table(const std::vector<Row>& rows, bool milestones_only,
                                        bool no_milestones) {
    return filter_milestone_rows(rows, milestones_only, no_milestones);
}

std::vector<ColumnRecord> task_table_columns(const std::vector<Row>& rows,
                                             const ResolvedStyle& style) {
    std::vector<ColumnRecord> columns = _resolve_table_columns(style);
    std::vector<const Task*> tasks;
    tasks.reserve(rows.size());
    for (const Row& row : rows)
        tasks.push_back(row.task);
    // The tasks go in row order after any filtering, so id columns are settled by the rows the
    // table holds.
    settle_id_columns(columns, tasks);
    return columns;
}

std::string table_csv(const std::vector<Row>& rows, const ResolvedStyle& style) {
    std::vector<ColumnRecord> columns = task_table_columns(rows, style);
    return grid_table_csv(rows, columns, _build_table_footer_cells(rows, columns, row_value),
                          _row_table_cell);
}

void _write_table_csv(const std::vector<Row>& rows, const std::string& output_path,
                      const ResolvedStyle& style) {
    // Built whole in memory first: a cell that fails leaves no half-written file behind.
    support::write_text_atomically(output_path, table_csv(rows, style));
}

TableFit task_table_fit(const std::vector<Row>& rows, const ResolvedStyle& style) {
    std::vector<ColumnRecord> columns = task_table_columns(rows, style);
    // Built from the same columns and footer as build_table_figure, so the measured fit matches
    // what is drawn.
    return fit_table_columns(rows, columns, style, table_metrics(style), _row_table_cell,
                             _build_table_footer_cells(rows, columns, row_value));
}

plot::Figure build_table_figure(const std::vector<Row>& rows, const ChartConfig& config) {
    // Resolves config.style afresh on each call; the three-argument form reuses a style already
    // resolved.
    return build_table_figure(rows, config, ResolvedStyle(config.style));
}

plot::Figure build_table_figure(const std::vector<Row>& rows, const ChartConfig& config,
                                const ResolvedStyle& style) {
    std::vector<ColumnRecord> columns = task_table_columns(rows, style);
    // Each row serves as its own source row here, and the last callback answers false for every
    // row.
    return build_grid_table_figure(
        rows, style, config.title, columns, _build_table_footer_cells(rows, columns, row_value),
        _row_table_cell, [](const Row& row) -> const Row& { return row; },
        [](const Row&) { return false; });
}

}  // namespace quorvane::render

namespace quorvane {

void render_table(const ChartConfig& config, const std::string& output_path,
                  const TableOptions& options) {
    render_table(config, schedule_plan(config), output_path, options);
}

void render_table(const ChartConfig& config, const Schedule& schedule,
                  const std::string& output_path, const TableOptions& options) {
    using namespace render;
    const ResolvedStyle style(config.style);
    // The filter runs after _prepare_rows, which fails with "No tasks to render." when the
    // description yields no rows.
    std::vector<Row> rows =
        _filter_rows_for_table(_prepare_rows(config, schedule, style, options.render_depth),
                               options.milestones_only, options.no_milestones);
    if (has_csv_extension(output_path)) {
        _write_table_csv(rows, output_path, style);
        return;
    }
    plot::save(build_table_figure(rows, config, style), output_path, options.dpi,
               plot::OutputKind::table);
}

}  // namespace quorvane
