// The command line: options, their checks, one render call, one line of output.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "quorvane/models.hpp"

namespace quorvane::cli {

// Runs the command on `args` (without the program name) and returns the exit status:
// an ExitStatus.
int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A --date-line value: "today" (any case, blanks around) or a date in the description's format.
Date _parse_cli_date(const std::string& value, const std::string& date_format);

}  // namespace quorvane::cli
