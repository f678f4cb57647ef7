// Helpers shared by the table tests: fixture plans, their rows, and cells by column.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart_fixtures.hpp"
#include "errors.hpp"
#include "quorvane/quorvane.hpp"
#include "render/compare_rows.hpp"
#include "render/compare_table.hpp"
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
inline std::vector<std::string> column_cells(const std::vector<render::Row>& rows,
                                             const render::ColumnRecord& column) {
    std::vector<std::string> cells;
    for (const render::Row& row : rows)
        cells.push_back(render::_row_table_cell(row, column));
    return cells;
}

// Two plans and their merged rows, kept together because rows point into the plans.
struct ComparePair {
    ChartConfig planned;
    ChartConfig actual;
    Schedule planned_schedule;
    Schedule actual_schedule;
    std::vector<render::CompareRow> rows;

    ComparePair(const std::string& p, const std::string& a, int depth = 0)
        : planned(plan(p)),
          actual(plan(a)),
          planned_schedule(schedule_plan(planned)),
          actual_schedule(schedule_plan(actual)),
          rows(render::_prepare_compare_rows(planned, planned_schedule, actual, actual_schedule,
                                             depth)) {}
    ComparePair(const ComparePair&) = delete;

    // The compare-table cells of one column, row by row.
    std::vector<std::string> cells(const std::string& field) const {
        render::ColumnRecord column = render::make_column(field);
        std::vector<std::string> out;
        for (const render::CompareRow& row : rows)
            out.push_back(render::_compare_row_table_cell(row, column));
        return out;
    }
};

}  // namespace quorvane::testing
