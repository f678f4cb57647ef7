// CSV text: comma separated, quoted only when needed, CRLF after every row.
#pragma once

#include <string>
#include <vector>

namespace quorvane::support {

// Appends one row. A field is quoted when it holds a comma, a double quote, CR or LF; a row
// of one empty field is written as "" so that it is not an empty line.
void append_csv_row(std::string& out, const std::vector<std::string>& fields);

}  // namespace quorvane::support
