// Small helpers of the model, reader and row tests: dates and plans from JSON text.
#pragma once

#include <string>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

namespace quorvane::testing {

inline Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

// A plan read from JSON text the way load_chart reads a file.
inline ChartConfig parse(const std::string& json) {
    return parse_chart(support::parse_json_text(json));
}

// The message of the failure that reading `json` raises, or "(parsed)".
inline std::string failure(const std::string& json) {
    try {
        parse(json);
    } catch (const Error& e) {
        return e.what();
    }
    return "(parsed)";
}

}  // namespace quorvane::testing
