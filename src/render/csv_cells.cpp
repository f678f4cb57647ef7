/*
 * Prepares table rows for CSV by giving cells that a spreadsheet would run as formulas a leading
 * apostrophe, then hands the defused cells to the shared CSV row writer.
 */
#include "render/csv_cells.hpp"

#include "render/numeric.hpp"
#include "support/csv.hpp"

namespace quorvane::render {

std::string defused_csv_cell(std::string_view cell) {
    if (cell.empty())
        return std::string(cell);
    char first = cell.front();
    bool formula = first == '=' || first == '@' || first == '\t' || first == '\r';
    // A leading sign is checked against the amount reader on the rest of the cell, so "-5" and
    // "+3d" stay unchanged while "-x" or a lone "+" gets the apostrophe.
    if (first == '+' || first == '-') {
        formula = !_parse_numeric_table_value(Json(std::string(cell.substr(1))));
    }
    return formula ? "'" + std::string(cell) : std::string(cell);
}

void append_table_csv_row(std::string& out, const std::vector<std::string>& cells) {
    std::vector<std::string> defused;
    defused.reserve(cells.size());
    for (const std::string& cell : cells)
        defused.push_back(defused_csv_cell(cell));
    support::append_csv_row(out, defused);
}

}  // namespace quorvane::render
