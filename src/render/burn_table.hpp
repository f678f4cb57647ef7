// The burn table: the burn matrix as a grid of one row per series and one column per
// period, with a totals row unless the grouping is total; drawn, or written as CSV.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plot/figure.hpp"
#include "render/burn_matrix.hpp"
#include "render/style.hpp"
#include "render/table_figure.hpp"

namespace quorvane::render {

// Cell texts shared by the image and the CSV file.
struct BurnGrid {
    std::vector<std::string> header;             // Task, Name, one label per bucket
    std::vector<std::vector<std::string>> body;  // one row per series
    std::vector<std::string> footer;             // empty when there is no footer row
};

// "2." for a top-level number, "2.1" and "2.1.3" unchanged, "" for the total series.
std::string burn_task_cell(const std::string& number);
// Names are bold for series of depth 0 and 1: a task cell holding at most one ".".
bool burn_name_bold(const std::string& task_cell);

BurnGrid burn_grid(const BurnMatrix& matrix);

// The whole CSV text: header, series rows, and the footer when there is one.
std::string burn_table_csv(const BurnMatrix& matrix);
// Written whole or not at all; an existing file stays untouched on failure.
void _write_burn_table_csv(const BurnMatrix& matrix, const std::string& output_path);

// Task, Name and the bucket columns as shares of the table width.
std::vector<double> burn_column_shares(std::size_t bucket_count);

// The table of a burn matrix whose texts do not fit the style's page at its font size (each
// text with a tenth of its cell's width free on either side): every column as wide as its
// widest text, period titles on two lines where that is narrower.
TableSheet wide_burn_table_sheet(const BurnMatrix& matrix, const BurnGrid& grid,
                                 const ResolvedStyle& style);

// The drawn table as a scene, without writing anything. `check_page`, when given, sees the
// figure's width and height in inches before any cell is made, and may throw.
plot::Figure build_burn_table_figure(
    const BurnMatrix& matrix,
    const std::function<void(double width_in, double height_in)>& check_page = {});

}  // namespace quorvane::render
