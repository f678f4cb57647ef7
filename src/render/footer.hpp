// The footer row of a table: totals of the columns that ask for one, and the label "Total".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/numeric.hpp"
#include "render/table_columns.hpp"

namespace quorvane::render {

// The rows a column's total adds: those at total_level, else the top level for rollup
// columns (their values already hold the descendants), else every row.
template <class R>
std::vector<const R*> _table_total_candidate_rows(const std::vector<R>& rows,
                                                  const ColumnRecord& column) {
    std::vector<const R*> chosen;
    for (const R& row : rows) {
        bool take = column.total_level ? row.depth == *column.total_level
                    : column.rollup    ? row.depth == 0
                                       : true;
        if (take)
            chosen.push_back(&row);
    }
    return chosen;
}

// The first name column, else description, else task, else the first column.
std::size_t _table_footer_label_index(const std::vector<ColumnRecord>& columns);

// One text per column, or nothing when no column made a total. `value_of(row, column)`
// gives a row's column value or nothing.
template <class R, class ValueFn>
std::optional<std::vector<std::string>> _build_table_footer_cells(
    const std::vector<R>& rows, const std::vector<ColumnRecord>& columns, ValueFn value_of) {
    std::vector<std::string> texts(columns.size());
    bool made = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const ColumnRecord& column = columns[c];
        if (!column.total)
            continue;
        support::Decimal sum;
        std::vector<NumericFormat> formats;
        for (const R* row : _table_total_candidate_rows(rows, column)) {
            std::optional<ColumnValue> value = value_of(*row, column);
            if (!value)
                continue;
            sum += amount_of(*value);
            formats.push_back(format_of(*value));
        }
        auto merged = _merge_numeric_specs(formats);
        if (!merged)
            continue;
        texts[c] = _format_numeric_display(sum, *merged, column.display_factor);
        made = true;
    }
    if (!made)
        return std::nullopt;
    texts[_table_footer_label_index(columns)] = "Total";
    return texts;
}

}  // namespace quorvane::render
