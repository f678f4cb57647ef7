// CSV rows of the tables, with cells that a spreadsheet would run as formulas defused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::render {

// A cell as the CSV file holds it. A cell that begins with "=", "@", a tab or a carriage
// return, or with "+" or "-" where the rest after that one sign does not read as an amount
// (by the pattern amounts are read with), gets a leading apostrophe: spreadsheets run such
// cells as formulas when the file is opened. Every amount the program writes ("-5", "+3d",
// "-$1,200.50") stays as it is.
std::string defused_csv_cell(std::string_view cell);

// support::append_csv_row of the defused cells.
void append_table_csv_row(std::string& out, const std::vector<std::string>& cells);

}  // namespace quorvane::render
