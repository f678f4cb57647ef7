// Helpers shared by the table tests: fixture plans, their rows, and cells by column.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors.hpp"
#include "quorvane/quorvane.hpp"
#include "render/rows.hpp"
#include "render/table_columns.hpp"

namespace quorvane::testing {

inline std::string data_path(const std::string& name) {
    return std::string(QUORVANE_TEST_DATA) + "/" + name;
}

// A plan with top-level A (cost $1,000; children A.1 at $250.5 and A.2 without cost) and
// top-level B ($300), with the given table columns.
inline ChartConfig cost_plan(const std::string& columns_json) {
    ChartConfig config = load_chart(data_path("table_costs.json"));
    config.style.table_columns = Json::parse(columns_json);
    return config;
}

// The cell texts of one column, row by row.
inline std::vector<std::string> column_cells(const std::vector<detail::Row>& rows,
                                             const detail::ColumnRecord& column) {
    std::vector<std::string> cells;
    for (const detail::Row& row : rows)
        cells.push_back(detail::_row_table_cell(row, column));
    return cells;
}

}  // namespace quorvane::testing
