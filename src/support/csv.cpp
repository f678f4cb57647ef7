/*
 * Appends one CSV row to a string the caller owns. Each field is written bare unless it holds a
 * comma, a double quote, CR or LF; such a field is quoted.
 */
#include "support/csv.hpp"

namespace quorvane::support {

void append_csv_row(std::string& out, const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) {
        out += "\"\"\r\n";
        return;
    }
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            out += ',';
        first = false;
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            continue;
        }
        out += '"';
        // A double quote inside a field becomes two, so a"b is written as "a""b".
        for (char c : field) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

}  // namespace quorvane::support
