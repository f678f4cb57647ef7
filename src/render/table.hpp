// The task table: milestone filters, CSV, and the drawn table.
#pragma once

#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "quorvane/quorvane.hpp"
#include "render/rows.hpp"
#include "render/style.hpp"
#include "render/table_columns.hpp"
#include "render/table_layout.hpp"

namespace quorvane::render {

// True when the path's last component ends in ".csv" (any case) after at least one
// character other than a point.
bool has_csv_extension(const std::string& path);

std::vector<Row> _filter_rows_for_table(const std::vector<Row>& rows, bool milestones_only,
                                        bool no_milestones);
// The task table's columns for these rows (an id column settled by their ids).
std::vector<ColumnRecord> task_table_columns(const std::vector<Row>& rows,
                                             const ResolvedStyle& style);
// The drawn table's columns as build_table_figure lays them out.
TableFit task_table_fit(const std::vector<Row>& rows, const ResolvedStyle& style);
// The whole CSV text of the table: header, one line per row, and the footer when one exists.
std::string table_csv(const std::vector<Row>& rows, const ResolvedStyle& style);
void _write_table_csv(const std::vector<Row>& rows, const std::string& output_path,
                      const ResolvedStyle& style);
// The drawn table as a scene, without writing anything.
plot::Figure build_table_figure(const std::vector<Row>& rows, const ChartConfig& config,
                                const ResolvedStyle& style);
plot::Figure build_table_figure(const std::vector<Row>& rows, const ChartConfig& config);

}  // namespace quorvane::render
